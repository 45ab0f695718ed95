/*
 * Builds the saved data the fact tests start from: a client, her pet and fact rows in chosen
 * states. Rows are written straight through the store's context, past the repository, so states
 * such as a damaged row can be produced, and each change is saved at once for the repository to
 * read. Tests keep ids, not row objects.
 */
#include "PetFactStore.h"

#include "domain/pets/WeightValue.h"
#include "domain/clients/ClientDraft.h"
#include "persistence/model/sync/PendingMutationMO.h"

using namespace Qt::StringLiterals;

PetFactStore::PetFactStore()
{
    ClientMO *anna = addClient(store.context(), u"Anna"_s);
    bello = *addPet(anna, u"Bello"_s)->id();
    store.context().save();
}

QUuid PetFactStore::add(const Fact &fact)
{
    PetObservationMO *row = addPetObservation(store.context(), bello);
    row->setKind(fact.kind.rawValue());
    row->setStatus(fact.status.rawValue());
    row->setSourceKind(fact.source.rawValue());
    row->setObservedOn(fact.day);
    row->setSourceLabel(fact.sourceLabel);
    row->setNote(fact.note);
    row->setCreatedAt(testInstant(fact.createdAfter));
    // Has to come after setCreatedAt(), which would otherwise fill the field again.
    if (fact.damaged)
        row->setValue(u"createdAt"_s, std::nullopt);
    row->setTextValue(std::nullopt);
    if (fact.kind == PetFactKindValue::Weight) {
        row->setRawText(fact.value);
        // A text that cannot be parsed is kept as raw text without qualifier or grams.
        if (const std::optional<WeightValue> weight = WeightValue::parse(fact.value)) {
            row->setWeightQualifier(enumRawValue(weight->qualifier));
            row->setWeightMinGrams(weight->minGrams);
            row->setWeightMaxGrams(weight->maxGrams);
        }
    } else {
        row->setTextValue(fact.value);
    }
    store.context().save();
    return *row->id();
}

std::optional<PetFactRecord> PetFactStore::stored(const QUuid &id) const
{
    return repository.petFact(id);
}

void PetFactStore::remove(const QUuid &id)
{
    store.context().deleteObject(store.context().fetchObject(PetObservationMO::entityName, id));
    store.context().save();
}

void PetFactStore::trashBello()
{
    // The pet goes to the trash instead of being deleted, so a later save is refused with the
    // message about the trash.
    addTrashEntry(store.context(), TrashRootType::Pet, bello);
    store.context().save();
}

void PetFactStore::commitElsewhere()
{
    // Goes through the repository because its revision has to move; the context saves in add() do
    // not count towards it.
    repository.createClient({u"Ben"_s, {}, {}, {}});
}

VisitRecord PetFactStore::visit(const std::optional<QString> &day, const std::optional<QString> &behavior,
                                const std::optional<QString> &note)
{
    VisitRecord visit;
    visit.id = QUuid::createUuid();
    visit.visitDate = day ? CalendarDate::fromIsoString(*day) : std::nullopt;
    visit.behaviorNote = behavior;
    visit.visitNote = note;
    visit.status = VisitStatusValue::Completed;
    return visit;
}

qint64 PetFactStore::queued() const
{
    return store.savedCount(PendingMutationMO::entityName);
}
