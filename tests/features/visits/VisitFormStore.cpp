/*
 * Builds and alters the small store that the visit form tests run on. The constructor saves one
 * client, pet and visit and keeps the two ids by which the tests refer to them. The other methods
 * stand for writers outside the form: most work on the store's context and save at once, so that a
 * form already open meets the change when it saves.
 */
#include "VisitFormStore.h"

#include "domain/trash/TrashGate.h"

#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

VisitFormStore::VisitFormStore(StoreEnvironment environment) : store(environment)
{
    ClientMO *anna = addClient(store.context(), u"Anna Muster"_s);
    // The leading colons are needed: inside the class the plain name would find the member addPet,
    // which takes a name and an owner.
    PetMO *pet = ::addPet(anna, u"Bello"_s);
    VisitMO *row = ::addVisit(pet);
    row->setVisitDate(u"2026-02-14"_s);
    row->setServiceText(u"Baden & Schneiden <b>kurz</b>"_s);
    row->setAmountCents(4550);
    row->setTipCents(500);
    row->setDurationMinutes(90);
    row->setDurationSourceText(u"ca. 1,5 Std."_s);
    row->setPaymentMethod(u"card"_s);
    row->setVisitNote(u"Ruhig, <i>lieb</i>"_s);
    row->setCareProducts(u"Banana 1:10"_s);
    row->setSourceSystem(u"notion"_s);
    row->setSourceRecordID(u"page-7f3a"_s);
    row->setServerRevision(41);
    store.context().save();
    bello = *pet->id();
    visit = *row->id();
}

QDateTime VisitFormStore::openedAt()
{
    return QDateTime(QDate(2026, 3, 1), QTime(20, 0), QTimeZone("Europe/Berlin"));
}

QUuid VisitFormStore::addPet(const std::optional<QString> &name, const QString &owner)
{
    PetMO *pet = ::addPet(addClient(store.context(), owner), name);
    store.context().save();
    return *pet->id();
}

void VisitFormStore::changeUnderneath(const std::function<void(VisitMO &)> &change)
{
    // The fetched row is used unchecked, so the visit must not have been erased before.
    change(*store.context().fetchObject<VisitMO>(VisitMO::entityName, visit));
    store.context().save();
}

void VisitFormStore::trash(TrashRootType root, const QUuid &id)
{
    repository.moveToTrash(root, id, TrashGate{});
}

void VisitFormStore::erase(const QString &entity, const QUuid &id)
{
    StoreContext &context = store.context();
    // A pet goes with its visits, as a final deletion takes them along.
    if (entity == PetMO::entityName) {
        // The visits go first, matched by the pet id in their records, and one save then commits
        // them with the pet.
        for (VisitMO *row : context.fetch<VisitMO>({VisitMO::entityName})) {
            if (row->makeRecord().petID == id)
                context.deleteObject(row);
        }
    }
    context.deleteObject(context.fetchObject(entity, id));
    context.save();
}

std::optional<VisitRecord> VisitFormStore::stored(const QUuid &visitID)
{
    VisitMO *row = store.context().fetchObject<VisitMO>(VisitMO::entityName, visitID);
    if (!row)
        return std::nullopt;
    return row->makeRecord();
}

qint64 VisitFormStore::visitRows() const
{
    return store.savedCount(VisitMO::entityName);
}
