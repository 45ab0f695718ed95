#pragma once

#include "features/shared/cards/CardContent.h"

#include <QtCore/QList>

class CardLinkRow;
class FormSection;
class PetCardModel;
class PetFactSheet;
class PetFactsSections;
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
    /** Built once the model has loaded the pet. */
    PetCardContent(PetCardModel &model, QWidget *parent = nullptr);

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

protected:
    CardHeaderModel headerModel() const override;

private:
    void showDetail();

    PetCardModel &m_model;
    FormSection *m_pet = nullptr;
    PetFactsSections *m_facts = nullptr;
    FormSection *m_owner = nullptr;
    FormSection *m_visits = nullptr;
    QPushButton *m_addVisit = nullptr;
};
