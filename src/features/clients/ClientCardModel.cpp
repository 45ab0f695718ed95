#include "features/clients/ClientCardModel.h"

#include "domain/dataset/DatasetVisit.h"
#include "domain/lists/ListKind.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/trash/DeletionIndex.h"
#include "domain/values/DisplayText.h"
#include "domain/values/TextInput.h"
#include "features/lists/FilterBarTexts.h"
#include "features/shared/cards/CardReads.h"
#include "features/trash/TrashDeletionFlow.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** "1 Hund", "2 Hunde". */
QString clientCardCount(qsizetype count, QStringView one, QStringView many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

ClientCardModel::ClientCardModel(CRMRepository &repository, const TrashSyncState &sync,
                                 const QUuid &clientID, QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_clientID(clientID),
      m_deletion(new TrashDeletionFlow(repository, sync, this))
{
    m_deletion->setRequestFailureHandler([this](const QString &text) { setDeleteFailure(text); });
    connect(&repository, &CRMRepository::revisionChanged, this, &ClientCardModel::revisionChanged);
}

ClientCardModel::~ClientCardModel() = default;

QStringList ClientCardModel::notices() const
{
    QStringList lines;
    for (const std::optional<QString> *line : {&m_tagMessage, &m_tagError, &m_summaryError, &m_importError}) {
        if (*line)
            lines.append(**line);
    }
    return lines;
}

QString ClientCardModel::clientName() const
{
    const ClientDetail *loaded = detail();
    return loaded ? DisplayText::clientName(loaded->client.displayName) : u"Kunde"_s;
}

QString ClientCardModel::notFoundTitle() const
{
    return m_inTrash ? u"Kunde im Papierkorb"_s : u"Kunde nicht gefunden"_s;
}

QString ClientCardModel::clientSubtitle(const ClientDetail &detail)
{
    QStringList parts;
    if (detail.client.city)
        parts.append(*detail.client.city);
    const auto count = [&](PetSpeciesValue species) {
        return std::count_if(detail.pets.cbegin(), detail.pets.cend(),
                             [species](const PetRecord &pet) { return pet.species == species; });
    };
    if (const auto dogs = count(PetSpeciesValue::Dog))
        parts.append(clientCardCount(dogs, u"Hund", u"Hunde"));
    if (const auto cats = count(PetSpeciesValue::Cat))
        parts.append(clientCardCount(cats, u"Katze", u"Katzen"));
    return parts.join(DisplayText::separator);
}

QString ClientCardModel::contactLabel(const ContactRecord &contact)
{
    const QString kind = contact.kind.germanLabel();
    return contact.label ? kind + DisplayText::separator + *contact.label : kind;
}

QString ClientCardModel::petsHeader(const ClientDetail &detail)
{
    return u"Tiere ("_s + QString::number(detail.pets.size()) + u')';
}

ClientCardModel::PetRow ClientCardModel::petRow(const PetRecord &pet, bool showsReference)
{
    PetRow row;
    row.id = pet.id;
    const bool known = pet.species == PetSpeciesValue::Dog || pet.species == PetSpeciesValue::Cat;
    row.symbolName = known ? u"pawprint"_s : u"questionmark.circle"_s;
    row.name = pet.displayName();
    if (const auto breed = TextInput::optional(pet.breed.value_or(QString())))
        row.breedSuffix = DisplayText::separator + *breed;
    row.kind = DisplayText::petKind(pet.species, pet.sex);
    row.detailSuffix = DisplayText::separator + FilterBarTexts::resultText(ListKind::Visits, pet.visitCount);
    if (showsReference)
        row.detailSuffix += DisplayText::separator + DisplayText::idReference(pet.id);
    return row;
}

QSet<QUuid> ClientCardModel::ambiguousPets(const QList<PetRecord> &pets)
{
    QList<std::pair<QUuid, QString>> identities;
    identities.reserve(pets.size());
    for (const PetRecord &pet : pets)
        identities.append({pet.id, DisplayText::petIdentity(pet.name, pet.breed, pet.species)});
    return DisplayText::ambiguousIDs(identities);
}

QList<ClientCardModel::PetRow> ClientCardModel::petRows() const
{
    const ClientDetail *loaded = detail();
    if (!loaded)
        return {};
    const QSet<QUuid> ambiguous = ambiguousPets(loaded->pets);
    QList<PetRow> rows;
    rows.reserve(loaded->pets.size());
    for (const PetRecord &pet : loaded->pets)
        rows.append(petRow(pet, ambiguous.contains(pet.id)));
    return rows;
}

void ClientCardModel::setShown(bool shown)
{
    m_shown = shown;
    if (shown && m_loadedRevision != m_repository.revision())
        reload();
}

void ClientCardModel::revisionChanged()
{
    // A hidden card reads when it is shown again.
    if (m_shown)
        reload();
}

void ClientCardModel::reload()
{
    m_loadedRevision = m_repository.revision();
    const SectionOwner card = owner();

    bool inTrash = false;
    try {
        inTrash = m_repository.deletionIndex().clientIDs.contains(m_clientID);
    } catch (...) {
        // Only the not-found title depends on it; the card read below reports the failure.
    }

    CardTags tags = m_tags;
    std::optional<QString> tagError;
    try {
        tags = m_repository.cardTags(card);
    } catch (...) {
        tagError = u"Markierungen konnten nicht geladen werden: "_s + CardReads::failure("client", "its tags");
    }

    std::optional<CardSummary> summary;
    std::optional<QString> summaryError;
    try {
        summary = CardSummary::summary(m_repository.cardVisits(card));
    } catch (...) {
        summaryError = u"Kurzüberblick konnte nicht geladen werden: "_s + CardReads::failure("client", "its visits");
    }

    QList<ImportSourceRecordSnapshot> importRecords;
    std::optional<QString> importError;
    try {
        importRecords = m_repository.importSourceRecords(std::nullopt, std::nullopt, m_clientID);
    } catch (...) {
        importError = u"Importdaten konnten nicht geladen werden: "_s
            + CardReads::failure("client", "its import records");
    }

    LoadState<ClientDetail> state;
    try {
        state = LoadState<ClientDetail>::fromRead(m_repository.clientDetail(m_clientID));
    } catch (...) {
        state = LoadState<ClientDetail>::failed(CardReads::failure("client", "the client"));
        m_loadedRevision.reset();
    }

    const bool stateMoved = CardReads::assign(m_state, std::move(state));
    const bool trashMoved = CardReads::assign(m_inTrash, inTrash);
    const bool tagsMoved = CardReads::assign(m_tags, std::move(tags));
    const bool summaryMoved = CardReads::assign(m_summary, std::move(summary));
    const bool importMoved = CardReads::assign(m_importRecords, std::move(importRecords));
    bool noticesMoved = CardReads::assign(m_tagError, std::move(tagError));
    noticesMoved = CardReads::assign(m_summaryError, std::move(summaryError)) || noticesMoved;
    noticesMoved = CardReads::assign(m_importError, std::move(importError)) || noticesMoved;
    if (stateMoved || trashMoved)
        Q_EMIT stateChanged();
    if (tagsMoved)
        Q_EMIT tagsChanged();
    if (summaryMoved)
        Q_EMIT summaryChanged();
    if (importMoved)
        Q_EMIT importRecordsChanged();
    if (noticesMoved)
        Q_EMIT noticesChanged();
}

void ClientCardModel::removeFlag(const QUuid &definitionID, const SectionOwner &owner)
{
    std::optional<QString> message;
    try {
        m_repository.setTag(definitionID, owner, false);
    } catch (...) {
        message = UserFacingMessage::text(std::current_exception());
    }
    if (CardReads::assign(m_tagMessage, std::move(message)))
        Q_EMIT noticesChanged();
}

ClientCardModel::DeleteLook ClientCardModel::deleteLook() const
{
    const TrashDeletionFlow::EntryLook look = m_deletion->entryLook();
    return {look.enabled && detail() != nullptr, look.toolTip};
}

void ClientCardModel::requestDeletion()
{
    m_deletion->requestDeletion(TrashRootType::Client, m_clientID);
}

void ClientCardModel::setDeleteFailure(const QString &text)
{
    m_deleteFailure = text;
    Q_EMIT deleteFailureChanged();
}

void ClientCardModel::dismissDeleteFailure()
{
    if (std::exchange(m_deleteFailure, std::nullopt))
        Q_EMIT deleteFailureChanged();
}

void ClientCardModel::leaveCard(MainNavigation *navigation) const
{
    CardReads::leave(navigation, DetailRoute::client(m_clientID));
}

QString ClientCardModel::deleteTitle()
{
    return u"Kunde löschen …"_s;
}

QString ClientCardModel::editTitle()
{
    return u"Bearbeiten"_s;
}
