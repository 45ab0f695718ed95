/*
 * Supplies the pet card with its data and German texts, without any widget. readDetail() fills the
 * one state, m_state, from the repository, and cardName() reads the loaded pet from it, with a
 * fallback for the time before. The texts for record fields are static and work only on the pet or
 * detail handed in, so they need no loaded state.
 */
#include "features/pets/PetCardModel.h"

#include "domain/values/DisplayText.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

PetCardModel::PetCardModel(CRMRepository &repository, const TrashSyncState &sync,
                           const QUuid &petID, QObject *parent)
    : CardModel(repository, sync, SectionOwner::pet(petID), parent), m_petID(petID)
{
}

PetCardModel::~PetCardModel() = default;

QString PetCardModel::cardName() const
{
    const PetDetail *loaded = detail();
    return loaded ? loaded->pet.displayName() : u"Tier"_s;
}

QString PetCardModel::notFoundTitle() const
{
    return inTrash() ? u"Tier im Papierkorb"_s : u"Tier nicht gefunden"_s;
}

QString PetCardModel::symbolName(const PetRecord &pet)
{
    const bool known = pet.species == PetSpeciesValue::Dog || pet.species == PetSpeciesValue::Cat;
    return known ? u"pawprint"_s : u"questionmark.circle"_s;
}

QString PetCardModel::ownerName(const PetRecord &pet)
{
    return DisplayText::clientName(pet.ownerDisplayName);
}

QString PetCardModel::ownerLine(const PetRecord &pet)
{
    return u"Besitzer: "_s + ownerName(pet);
}

QString PetCardModel::visitsHeader(const PetDetail &detail)
{
    return u"Besuche ("_s + QString::number(detail.visits.size()) + u')';
}

QString PetCardModel::noVisitsText()
{
    return u"Noch keine Besuche für dieses Tier."_s;
}

QString PetCardModel::addVisitTitle()
{
    return u"Besuch hinzufügen"_s;
}

QString PetCardModel::deleteTitle()
{
    return u"Tier löschen …"_s;
}

// The id is fixed at construction, so a repeated read refreshes the same pet. The lambda defers
// the repository call to readInto(), which gets m_state as its target.
bool PetCardModel::readDetail()
{
    return readInto(m_state, [this] { return repository().petDetail(m_petID); });
}

#include "moc_PetCardModel.cpp"
