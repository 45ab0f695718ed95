/*
 * Builds and changes the small stock of clients and pets for the pet form tests. Most changes go
 * straight to the context, past the repository, so they look like another device's work.
 */
#include "PetFormStore.h"

#include "domain/trash/TrashGate.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/PetMO.h"

using namespace Qt::StringLiterals;

// Members are initialised in the order of their declaration: the store must exist before the
// clients, and Anna before Bello, who is added to her.
PetFormStore::PetFormStore()
    : anna(addClient(store.context(), u"Anna"_s)),
      bert(addClient(store.context(), u"<b>Bert</b> & Co"_s)),
      bello(addPet(anna, u"Bello"_s))
{
    bello->setBreed(u"Pudel"_s);
    store.context().save();
}

QUuid PetFormStore::annaID() const
{
    return *anna->id();
}

QUuid PetFormStore::bertID() const
{
    return *bert->id();
}

QUuid PetFormStore::belloID() const
{
    return *bello->id();
}

void PetFormStore::trash(TrashRootType root, const QUuid &id)
{
    repository.moveToTrash(root, id, TrashGate{});
}

void PetFormStore::removeBert()
{
    store.context().deleteObject(bert);
    store.context().save();
}

void PetFormStore::removeBello()
{
    store.context().deleteObject(bello);
    store.context().save();
}

void PetFormStore::renameBelloUnderneath(const QString &name)
{
    bello->setName(name);
    store.context().save();
}

std::optional<PetRecord> PetFormStore::storedPet(const QUuid &id) const
{
    const std::optional<PetDetail> detail = repository.petDetail(id);
    if (!detail)
        return std::nullopt;
    return detail->pet;
}
