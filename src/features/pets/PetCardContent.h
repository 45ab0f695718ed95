#pragma once

#include "features/shared/cards/CardContent.h"

#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"
#include "domain/visits/VisitRecord.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>
#include <utility>

class CardLinkRow;
class FormSection;
class PetCardModel;
class PetFactSheet;
class PetFactsSections;
class PetPhotoRequest;
class PetPhotoSection;
class PetPhotoStore;
class QPushButton;

/**
 * The loaded pet card's blocks, top to bottom: header with its notices, the pet's fields, the
 * facts, the owner, the visits, custom sections, import data, tags and technical data. The card
 * presents the sheets its buttons ask for. Stored text is shown as plain text.
 */
class PetCardContent : public CardContent
{
    Q_OBJECT

public:
    /** Built once the model has loaded the pet. Without `photos` there is no photo section. */
    PetCardContent(PetCardModel &model, PetPhotoStore *photos, QWidget *parent = nullptr);

    /** Null without a photo store. */
    PetPhotoSection *photoSection() const { return m_photo; }
    FormSection *petSection() const { return m_pet; }
    PetFactsSections *factsSections() const { return m_facts; }
    FormSection *ownerSection() const { return m_owner; }
    CardLinkRow *ownerLink() const;
    FormSection *visitsSection() const { return m_visits; }
    QList<CardLinkRow *> visitLinks() const;
    QPushButton *addVisitButton() const { return m_addVisit; }

Q_SIGNALS:
    /** "Besuch hinzufügen" */
    void addVisitRequested();
    /** The facts ask for a fact form or the history. */
    void factSheetRequested(const PetFactSheet &sheet);
    /** The photo section asks for a photo action. */
    void photoRequested(const PetPhotoRequest &request);
    /** A file dropped on the photo cannot become one. */
    void photoFailed(const QString &message);

protected:
    CardHeaderModel headerModel() const override;

private:
    /** What the "Tier" section shows. */
    struct PetFields
    {
        QString name;
        std::optional<QString> breed;
        PetSpecies species = PetSpeciesValue::Unknown;
        PetSex sex = PetSexValue::Unknown;
        std::optional<QString> note;

        friend bool operator==(const PetFields &, const PetFields &) = default;
    };

    void showDetail();

    PetCardModel &m_model;
    PetPhotoSection *m_photo = nullptr;
    FormSection *m_pet = nullptr;
    PetFactsSections *m_facts = nullptr;
    FormSection *m_owner = nullptr;
    FormSection *m_visits = nullptr;
    QPushButton *m_addVisit = nullptr;
    PetFields m_shownFields;
    std::pair<QUuid, QString> m_shownOwner;
    QList<VisitRecord> m_shownVisits;
};
