/*
 * Reads one client from the repository into a load state and words its records for the card. The
 * static text functions work on whatever record they are given; clientName and petRows use the
 * loaded state and fall back to a general word or an empty list until there is one. Pet rows are
 * made from the whole list at once, because a pet's text depends on whether another pet looks the
 * same.
 */
#include "features/clients/ClientCardModel.h"

#include "domain/dataset/DatasetVisit.h"
#include "domain/lists/ListKind.h"
#include "domain/values/DisplayText.h"
#include "domain/values/TextInput.h"
#include "features/lists/FilterBarTexts.h"
#include "features/pets/PetCardModel.h"
#include "repositories/CRMRepository.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** "1 Hund", "2 Hunde". */
QString clientCardCount(qsizetype count, QStringView one, QStringView many)
{
    // Only 1 takes the singular. Zero would give "0 Hunde", but the callers leave out species with
    // no pets.
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

ClientCardModel::ClientCardModel(CRMRepository &repository, const TrashSyncState &sync,
                                 const QUuid &clientID, QObject *parent)
    : CardModel(repository, sync, SectionOwner::client(clientID), parent), m_clientID(clientID)
{
}

ClientCardModel::~ClientCardModel() = default;

QString ClientCardModel::clientName() const
{
    const ClientDetail *loaded = detail();
    return loaded ? DisplayText::clientName(loaded->client.displayName) : u"Kunde"_s;
}

QString ClientCardModel::notFoundTitle() const
{
    return inTrash() ? u"Kunde im Papierkorb"_s : u"Kunde nicht gefunden"_s;
}

// A client in Ulm with two dogs and a cat gives "Ulm · 2 Hunde · 1 Katze". Pets of other species
// are not counted here, so a client with only those and no city gets an empty text.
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

// Counts pets of every species, so the number can be higher than the dogs and cats of the subtitle
// together.
QString ClientCardModel::petsHeader(const ClientDetail &detail)
{
    return u"Tiere ("_s + QString::number(detail.pets.size()) + u')';
}

// Each suffix starts with the separator, so the parts can be put together without checking which
// are empty.
ClientCardModel::PetRow ClientCardModel::petRow(const PetRecord &pet, bool showsReference)
{
    PetRow row;
    row.id = pet.id;
    row.symbolName = PetCardModel::symbolName(pet);
    row.name = pet.displayName();
    if (const auto breed = TextInput::optional(pet.breed.value_or(QString())))
        row.breedSuffix = DisplayText::separator + *breed;
    row.kind = DisplayText::petKind(pet.species, pet.sex);
    row.detailSuffix = DisplayText::separator + FilterBarTexts::resultText(ListKind::Visits, pet.visitCount);
    // The reference goes last, as in " · 1 Besuch · Nr. 1A2B", and only where name and breed do
    // not tell the pets apart.
    if (showsReference)
        row.detailSuffix += DisplayText::separator + DisplayText::idReference(pet.id);
    return row;
}

// Two dogs called "Bello", both without a breed, share one identity, so the ids of both are
// returned, not just the second.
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
    // Worked out once from all pets before the loop. Adding or renaming one pet can thus change
    // the row of another, which is why rows are not built singly.
    const QSet<QUuid> ambiguous = ambiguousPets(loaded->pets);
    QList<PetRow> rows;
    rows.reserve(loaded->pets.size());
    for (const PetRecord &pet : loaded->pets)
        rows.append(petRow(pet, ambiguous.contains(pet.id)));
    return rows;
}

// The read is passed as a function, so readInto decides when it runs and records the outcome in
// m_state; its result is handed on unchanged.
bool ClientCardModel::readDetail()
{
    return readInto(m_state, [this] { return repository().clientDetail(m_clientID); });
}

QString ClientCardModel::deleteTitle()
{
    return u"Kunde löschen …"_s;
}

#include "moc_ClientCardModel.cpp"
