#pragma once

#include "domain/clients/OwnerChoice.h"
#include "domain/pets/PetDraft.h"
#include "features/shared/forms/EditFormModel.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class CRMRepository;

/**
 * One opening of the pet form: a new pet for a given owner, a new pet whose owner is still to
 * be picked, or an existing pet. Everything is read once, at construction; a read that fails is
 * kept as a load error that blocks saving, so a missing pet never looks like an empty new one.
 * Trimming, validation and the edit-conflict check are the repository's.
 */
class PetFormModel : public EditFormModel
{
    Q_OBJECT

public:
    class Mode
    {
    public:
        /** Without an owner the form offers the owner picker. */
        static Mode create(std::optional<QUuid> ownerID);
        static Mode edit(const QUuid &petID);

        bool isCreate() const { return !m_petID; }
        bool isEdit() const { return m_petID.has_value(); }
        /** The owner a new pet is created for; absent when editing or still to be picked. */
        std::optional<QUuid> ownerID() const { return m_ownerID; }
        /** The pet being edited; absent when creating. */
        std::optional<QUuid> petID() const { return m_petID; }

        friend bool operator==(const Mode &, const Mode &) = default;

    private:
        Mode(std::optional<QUuid> ownerID, std::optional<QUuid> petID);

        std::optional<QUuid> m_ownerID;
        std::optional<QUuid> m_petID;
    };

    /** Reads the pet, the given owner or the owner choices at once. */
    PetFormModel(CRMRepository &repository, Mode mode, QObject *parent = nullptr);
    ~PetFormModel() override;

    /** New for every model, so an opener can tell two openings apart. */
    QUuid id() const { return m_id; }
    const Mode &mode() const { return m_mode; }
    const PetDraft &draft() const { return m_draft; }
    /** As loaded; the baseline of an update. */
    const PetDraft &original() const { return m_original; }
    /** The picker's entries; empty unless a new pet's owner is still to be picked. */
    const QList<OwnerChoice> &ownerChoices() const { return m_ownerChoices; }
    /** The owner shown as fixed text: the given owner, or the owner of an existing pet. */
    const std::optional<QString> &fixedOwnerLabel() const { return m_fixedOwnerLabel; }
    /** Why the form could not read its data; saving stays off for good. */
    const std::optional<QString> &loadErrorMessage() const { return m_loadErrorMessage; }
    /** The pet written by the last successful save. */
    const std::optional<QUuid> &savedPetID() const { return m_savedPetID; }

    /** "Neues Tier" or "Tier bearbeiten" */
    QString title() const;
    /** The owner section's footer; only an existing pet has one. */
    std::optional<QString> ownerFooter() const;
    /** The species offered: the three known ones, then the draft's own when it is unknown here. */
    QList<PetSpecies> speciesChoices() const;
    QList<PetSex> sexChoices() const;

    bool hasChanges() const override;
    bool canSave() const override;
    /** Creates or updates through the repository; false with the German error kept. */
    bool save() override;

    // Edits of the draft; each announces draftChanged() only when the draft changed.
    void setOwnerID(const std::optional<QUuid> &ownerID);
    void setName(const QString &name);
    void setSpecies(const PetSpecies &species);
    void setBreed(const QString &breed);
    void setSex(const PetSex &sex);
    void setNote(const QString &note);

Q_SIGNALS:
    void draftChanged();

private:
    template <typename Value>
    void setDraftField(Value PetDraft::*field, const Value &value);
    void changeDraft(PetDraft edited);

    CRMRepository &m_repository;
    QUuid m_id;
    Mode m_mode;
    PetDraft m_draft;
    PetDraft m_original;
    QList<OwnerChoice> m_ownerChoices;
    std::optional<QString> m_fixedOwnerLabel;
    std::optional<QString> m_loadErrorMessage;
    std::optional<QUuid> m_savedPetID;
};
