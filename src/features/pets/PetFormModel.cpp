/*
 * Reads a pet, a given owner or the possible owners in the constructor, depending on the mode, and
 * keeps two copies of the draft: one that the setters edit and one that stays as loaded. Each
 * setter goes through setDraftField() and changeDraft(), which drops an edit without effect and
 * otherwise emits both signals. hasChanges() compares the two copies. save() hands the draft to
 * the repository, together with the loaded copy when updating. Exceptions from reading and saving
 * end here as user-facing text.
 */
#include "features/pets/PetFormModel.h"

#include "domain/sync/SyncEntityType.h"
#include "domain/values/DisplayText.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

PetFormModel::Mode::Mode(std::optional<QUuid> ownerID, std::optional<QUuid> petID)
    : m_ownerID(ownerID), m_petID(petID)
{
}

PetFormModel::Mode PetFormModel::Mode::create(std::optional<QUuid> ownerID)
{
    return Mode(ownerID, std::nullopt);
}

PetFormModel::Mode PetFormModel::Mode::edit(const QUuid &petID)
{
    return Mode(std::nullopt, petID);
}

PetFormModel::PetFormModel(CRMRepository &repository, Mode mode, QObject *parent)
    : EditFormModel(parent),
      m_repository(repository),
      m_id(QUuid::createUuid()),
      m_mode(mode)
{
    // Set up before the try block, so a failed read still leaves a valid draft: the default one
    // when editing, or one with the given owner's id when creating for an owner.
    PetDraft loaded;
    loaded.ownerID = mode.ownerID();
    try {
        if (const std::optional<QUuid> petID = mode.petID()) {
            const std::optional<PetDetail> detail = repository.petDetail(*petID);
            // Gone or in the trash: the same words the repository uses when saving it.
            if (!detail)
                throw CRMError::notFound(SyncEntityType::Pet);
            loaded = PetDraft::fromRecord(detail->pet);
            m_fixedOwnerLabel = DisplayText::clientName(detail->pet.ownerDisplayName);
        } else if (const std::optional<QUuid> ownerID = mode.ownerID()) {
            const std::optional<ClientDetail> owner = repository.clientDetail(*ownerID);
            if (!owner)
                throw CRMError::notFound(SyncEntityType::Client);
            m_fixedOwnerLabel = DisplayText::clientName(owner->client.displayName);
        } else {
            m_ownerChoices = repository.ownerChoices();
        }
    } catch (...) {
        m_loadErrorMessage = UserFacingMessage::text(std::current_exception());
    }
    // Both copies start equal, so hasChanges() is false until the first edit, also after a failed
    // read.
    m_draft = m_original = loaded;
}

PetFormModel::~PetFormModel() = default;

QString PetFormModel::title() const
{
    return m_mode.isEdit() ? u"Tier bearbeiten"_s : u"Neues Tier"_s;
}

std::optional<QString> PetFormModel::ownerFooter() const
{
    if (!m_mode.isEdit())
        return std::nullopt;
    return u"Der Besitzer eines gespeicherten Tieres kann in dieser Version nicht geändert werden."_s;
}

// Built from the current draft on each call. An unrecognised species makes a fourth entry; once
// the draft holds Cat instead, the next call returns just the three fixed ones.
QList<PetSpecies> PetFormModel::speciesChoices() const
{
    QList<PetSpecies> choices{PetSpeciesValue::Dog, PetSpeciesValue::Cat,
                              PetSpeciesValue::Unknown};
    // A stored species of a newer version stays shown and selected until another is chosen.
    if (!m_draft.species.isRecognized())
        choices.append(m_draft.species);
    return choices;
}

QList<PetSex> PetFormModel::sexChoices() const
{
    QList<PetSex> choices{PetSexValue::Male, PetSexValue::Female, PetSexValue::Unknown};
    if (!m_draft.sex.isRecognized())
        choices.append(m_draft.sex);
    return choices;
}

bool PetFormModel::hasChanges() const
{
    return m_draft != m_original;
}

// Does not ask whether anything changed. A new pet without a given owner and with an empty choice
// list cannot be saved, as there is nobody to assign it to.
bool PetFormModel::canSave() const
{
    if (m_loadErrorMessage)
        return false;
    // With choices the owner may still be unpicked; the repository refuses that with its text.
    return m_mode.isEdit() || m_fixedOwnerLabel || !m_ownerChoices.isEmpty();
}

// The saved id is assigned only after the repository call has returned, so a call that throws
// leaves the previous value in place.
bool PetFormModel::save()
{
    clearSaveError();
    try {
        if (const std::optional<QUuid> petID = m_mode.petID()) {
            m_repository.updatePet(*petID, m_draft, m_original);
            m_savedPetID = *petID;
        } else {
            m_savedPetID = m_repository.createPet(m_draft);
        }
        return true;
    } catch (...) {
        failSave(UserFacingMessage::text(std::current_exception()));
        return false;
    }
}

// Value is deduced from both arguments, so the passed value must have exactly the field's type,
// such as std::optional<QUuid> for ownerID.
template <typename Value>
void PetFormModel::setDraftField(Value PetDraft::*field, const Value &value)
{
    PetDraft edited = m_draft;
    edited.*field = value;
    changeDraft(std::move(edited));
}

void PetFormModel::setOwnerID(const std::optional<QUuid> &ownerID)
{
    setDraftField(&PetDraft::ownerID, ownerID);
}

void PetFormModel::setName(const QString &name)
{
    setDraftField(&PetDraft::name, name);
}

void PetFormModel::setSpecies(const PetSpecies &species)
{
    setDraftField(&PetDraft::species, species);
}

void PetFormModel::setBreed(const QString &breed)
{
    setDraftField(&PetDraft::breed, breed);
}

void PetFormModel::setSex(const PetSex &sex)
{
    setDraftField(&PetDraft::sex, sex);
}

void PetFormModel::setNote(const QString &note)
{
    setDraftField(&PetDraft::note, note);
}

// The early return ends the round trip when a listener writes the same value back through a
// setter. The draft is replaced before the signals go out, so listeners already read the new
// state.
void PetFormModel::changeDraft(PetDraft edited)
{
    if (edited == m_draft)
        return;
    m_draft = std::move(edited);
    Q_EMIT draftChanged();
    Q_EMIT stateChanged();
}

#include "moc_PetFormModel.cpp"
