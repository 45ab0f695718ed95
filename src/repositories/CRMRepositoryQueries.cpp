// Card, list and picker queries, and the bookkeeping figures of the diagnostics page.

#include "repositories/CRMRepository.h"

#include "base/text/UnicodeText.h"
#include "base/text/UuidText.h"
#include "domain/dataset/DatasetVisit.h"
#include "domain/trash/DeletionIndex.h"
#include "domain/values/DisplayText.h"
#include "domain/visits/VisitOrder.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/RecordMapping.h"
#include "persistence/model/StoreMetadataAccess.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/KeptClientList.h"
#include "repositories/KeptPetList.h"

#include <QtCore/QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The trash knows rows by id alone, so a row without an id counts as visible.
template <typename Row>
bool isHidden(const Row *row, const QSet<QUuid> &hiddenIDs)
{
    const auto id = row->id();
    return id && hiddenIDs.contains(*id);
}

// Keeps the order of the input and hands on the same row pointers; no row is copied.
template <typename Row>
QList<Row *> visibleRows(const QList<Row *> &rows, const QSet<QUuid> &hiddenIDs)
{
    QList<Row *> visible;
    visible.reserve(rows.size());
    for (Row *row : rows) {
        if (!isHidden(row, hiddenIDs))
            visible.append(row);
    }
    return visible;
}

/** "Nr. " and the first four digits of the id: tells entries with the same label apart. */
QString numberSuffix(const QUuid &id)
{
    return DisplayText::separator + DisplayText::idReference(id);
}

// Without a city the result is empty, separator included, so that the label does not end in a
// dangling separator.
QString citySuffix(const std::optional<QString> &city)
{
    return city ? DisplayText::separator + *city : QString();
}

/** The snapshot's form of a visit row; throws CRMError::corruptRecord(visit) as the record does. */
DatasetVisit cardVisitOf(const VisitMO &row)
{
    const VisitRecord record = row.makeRecord();
    // The list is positional: its order has to match the members of DatasetVisit, so a change
    // there must be repeated here.
    return {record.id, record.petID, record.clientID, record.visitDate, record.status,
            record.amountCents, record.tipCents, record.paymentMethod, record.durationMinutes,
            record.serviceText, record.sync.createdAt};
}

} // namespace

// Order of the pets on a client's card. Pets with a name come before those without, whatever
// displayName() returns for the latter; then the name decides, then the earlier creation time. The
// id text comes last, so that two different pets do not compare as equal and their order stays the
// same from call to call.
bool CRMRepository::petRecordOrder(const PetRecord &a, const PetRecord &b)
{
    if (a.name.has_value() != b.name.has_value())
        return a.name.has_value();
    if (const int byName = UnicodeText::germanCompare(a.displayName(), b.displayName()); byName != 0)
        return byName < 0;
    if (a.sync.createdAt != b.sync.createdAt)
        return a.sync.createdAt < b.sync.createdAt;
    return uuidUpperText(a.id) < uuidUpperText(b.id);
}

// Order for pets of many owners: like petRecordOrder, but equal names are settled by the owner's
// name instead of the creation time. Two pets called Bello, owned by Adam and Zander, appear in
// that order whichever was entered first.
bool CRMRepository::petListOrder(const PetListItem &a, const PetListItem &b)
{
    if (a.name.has_value() != b.name.has_value())
        return a.name.has_value();
    if (const int byName = UnicodeText::germanCompare(a.displayName(), b.displayName()); byName != 0)
        return byName < 0;
    if (const int byOwner = UnicodeText::germanCompare(a.ownerDisplayName, b.ownerDisplayName);
        byOwner != 0)
        return byOwner < 0;
    return uuidUpperText(a.id) < uuidUpperText(b.id);
}

std::optional<ClientDetail> CRMRepository::clientDetail(const QUuid &id) const
{
    // Read once and used for the client, the pets and the visits, so that all three levels are
    // filtered by the same state of the trash. A client in the trash gives the same empty result
    // as one that does not exist.
    const DeletionIndex hidden = deletionIndex();
    if (hidden.clientIDs.contains(id))
        return std::nullopt;
    StoreContext &context = m_persistence.context();
    const ClientMO *row = context.fetchObject<ClientMO>(ClientMO::entityName, id);
    if (!row)
        return std::nullopt;

    const QList<PetMO *> pets = visibleRows(row->petObjects(), hidden.petIDs);
    // Visit counts leave out what the trash hides, like the pet card's list does.
    const auto visits = context.fetchRelated(StoreContext::asStored(pets), u"visits");
    ClientDetail detail;
    detail.pets.reserve(pets.size());
    for (const PetMO *pet : pets) {
        const auto petVisits = objectsOfClass<VisitMO>(visits.value(pet));
        // makeRecord is given the number of visible visits, not of stored ones: a pet with five
        // visits, two of them in the trash, is shown with three.
        detail.pets.append(pet->makeRecord(visibleRows(petVisits, hidden.visitIDs).size()));
    }
    std::stable_sort(detail.pets.begin(), detail.pets.end(), petRecordOrder);
    detail.client = row->makeRecord();
    return detail;
}

std::optional<PetDetail> CRMRepository::petDetail(const QUuid &id) const
{
    const DeletionIndex hidden = deletionIndex();
    if (hidden.petIDs.contains(id))
        return std::nullopt;
    const PetMO *row = m_persistence.context().fetchObject<PetMO>(PetMO::entityName, id);
    if (!row)
        return std::nullopt;

    // Filtered before the records are made, because both the list and the count below are taken
    // from this result.
    const auto visits = visibleRows(objectsOfClass<VisitMO>(row->relatedObjects(u"visits")), hidden.visitIDs);
    PetDetail detail;
    detail.visits = RecordMapping::visitRecords(visits);
    std::stable_sort(detail.visits.begin(), detail.visits.end(),
                     [](const VisitRecord &a, const VisitRecord &b) {
                         return VisitOrder::comesBefore(a, b);
                     });
    // The count is the length of the list just built, so the number on the card cannot differ from
    // the visits shown under it.
    detail.pet = row->makeRecord(detail.visits.size());
    return detail;
}

// A visit in the trash and an unknown id both give nullopt; callers cannot tell the two apart.
std::optional<VisitRecord> CRMRepository::visitRecord(const QUuid &id) const
{
    if (deletionIndex().visitIDs.contains(id))
        return std::nullopt;
    const VisitMO *row = m_persistence.context().fetchObject<VisitMO>(VisitMO::entityName, id);
    if (!row)
        return std::nullopt;
    return row->makeRecord();
}

// Collects the visits behind a card. A client contributes its visible pets and a pet just itself,
// and both go through the shared fetch at the end; a visit returns directly with itself alone. An
// owner that is missing or in the trash gives an empty list, not an exception. The result is
// grouped by pet and not sorted by date, so a caller that needs an order has to sort it.
QList<DatasetVisit> CRMRepository::cardVisits(const SectionOwner &owner) const
{
    const DeletionIndex hidden = deletionIndex();
    StoreContext &context = m_persistence.context();
    QList<PetMO *> pets;
    switch (owner.kind()) {
    case SectionOwner::Kind::Client: {
        if (hidden.clientIDs.contains(owner.id()))
            return {};
        const ClientMO *client = context.fetchObject<ClientMO>(ClientMO::entityName, owner.id());
        if (!client)
            return {};
        pets = visibleRows(client->petObjects(), hidden.petIDs);
        break;
    }
    case SectionOwner::Kind::Pet: {
        if (hidden.petIDs.contains(owner.id()))
            return {};
        // For a missing pet the list stays empty, and the loop below then adds nothing.
        if (PetMO *pet = context.fetchObject<PetMO>(PetMO::entityName, owner.id()))
            pets = {pet};
        break;
    }
    case SectionOwner::Kind::Visit: {
        if (hidden.visitIDs.contains(owner.id()))
            return {};
        const VisitMO *visit = context.fetchObject<VisitMO>(VisitMO::entityName, owner.id());
        return visit ? QList<DatasetVisit>{cardVisitOf(*visit)} : QList<DatasetVisit>();
    }
    }

    // One fetch over the visits' pet link for all pets at once.
    const auto visits = context.fetchRelated(StoreContext::asStored(pets), u"visits");
    QList<DatasetVisit> result;
    for (const PetMO *pet : std::as_const(pets)) {
        const auto petVisits = objectsOfClass<VisitMO>(visits.value(pet));
        for (const VisitMO *visit : visibleRows(petVisits, hidden.visitIDs))
            result.append(cardVisitOf(*visit));
    }
    return result;
}

QList<ClientListItem> CRMRepository::clientList(const QString &matching) const
{
    // Passed as a callable, so the deletion index is built only if current() asks for it.
    const auto hidden = [this] { return deletionIndex(); };
    if (!storeIsClean()) {
        // What a commit has not saved yet is read whole and kept nowhere.
        KeptClientList once;
        return once.current(m_persistence.context(), hidden).matching(matching);
    }
    // The kept list outlives this call and serves every search text; matching() narrows it for
    // this call only.
    return m_keptClientList->current(m_persistence.context(), hidden).matching(matching);
}

QList<PetListItem> CRMRepository::petList(const QString &matching) const
{
    const auto hidden = [this] { return deletionIndex(); };
    // Same split as in clientList: unsaved rows go through a temporary list, so that m_keptPetList
    // is filled from a clean store only.
    if (!storeIsClean()) {
        KeptPetList once;
        return once.current(m_persistence.context(), hidden).matching(matching);
    }
    return m_keptPetList->current(m_persistence.context(), hidden).matching(matching);
}

// Labels the clients for a picker in two passes: the first counts how often each normalized name
// occurs, the second builds the labels and adds the number where the count is above one. The name
// alone is counted, not the city: "Meyer" in Berlin and "meyer" in Bonn share a count of 2, so
// both get a number although their cities already differ.
QList<OwnerChoice> CRMRepository::ownerChoices() const
{
    const QList<ClientListItem> items = clientList(QString());
    // Names that differ only in letter case or spacing count as the same name.
    QHash<QString, int> namesakes;
    for (const ClientListItem &item : items)
        ++namesakes[SearchNormalizer::normalForm(item.displayName)];

    QList<OwnerChoice> choices;
    choices.reserve(items.size());
    for (const ClientListItem &item : items) {
        QString label = DisplayText::clientName(item.displayName) + citySuffix(item.city);
        if (namesakes.value(SearchNormalizer::normalForm(item.displayName)) > 1)
            label += numberSuffix(item.id);
        choices.append(OwnerChoice{item.id, label});
    }
    return choices;
}

// Unlike ownerChoices, this compares finished labels, and compares them exactly. Two pets called
// Bello of the same species stay without a number if their owners' names differ; only when name,
// species, owner and city all read the same does each of them get one.
QList<PetChoice> CRMRepository::petChoices() const
{
    const QList<PetListItem> items = petList(QString());
    // Runs parallel to items: the second loop pairs labels[i] with items[i], so the first must
    // append exactly one label per item.
    QList<QString> labels;
    labels.reserve(items.size());
    QHash<QString, int> sameLabel;
    for (const PetListItem &item : items) {
        labels.append(item.displayName() + u" ("_s + item.species.germanLabel() + u")"_s
                      + DisplayText::separator + DisplayText::clientName(item.ownerDisplayName)
                      + citySuffix(item.ownerCity));
        ++sameLabel[labels.last()];
    }

    QList<PetChoice> choices;
    choices.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString &label = labels[i];
        choices.append(PetChoice{items[i].id, sameLabel.value(label) > 1
                                                  ? label + numberSuffix(items[i].id)
                                                  : label});
    }
    return choices;
}

// Raw figures of the store. The counts carry no condition and do not subtract what the trash
// hides, so they can be higher than the lengths of the lists above. Throws if the metadata row is
// missing, before anything is counted.
StoreSummary CRMRepository::storeSummary() const
{
    StoreContext &context = m_persistence.context();
    const StoreMetadataMO *metadata = StoreMetadataAccess::fetch(context);
    if (!metadata)
        throw CRMError::storeMetadataMissing();
    StoreSummary summary;
    summary.environment = m_persistence.environment();
    summary.clients = context.count(ClientMO::entityName);
    summary.contacts = context.count(ContactMO::entityName);
    summary.pets = context.count(PetMO::entityName);
    summary.visits = context.count(VisitMO::entityName);
    summary.customSections = context.count(CustomSectionMO::entityName);
    summary.pendingMutations = pendingMutationCount();
    summary.nextMutationSequence = metadata->nextMutationSequence();
    // Tells whether a load time for demo data is recorded; demo rows themselves are not looked
    // for.
    summary.hasDemoData = metadata->demoDataLoadedAt().has_value();
    return summary;
}

// Counts in the store without loading rows. The state is compared as the enum's raw value, the
// form in which the rows hold it.
qint64 CRMRepository::pendingMutationCount() const
{
    return m_persistence.context().count(
        PendingMutationMO::entityName,
        Condition::equals(u"state"_s, enumRawValue(MutationState::Pending)));
}

// Sets no condition on the state, in contrast to pendingMutationCount, so the list can be longer
// than that count.
QList<PendingMutationRecord> CRMRepository::pendingMutations(std::optional<qint64> limit,
                                                             bool newestFirst) const
{
    // An absent limit is passed on as 0, so nullopt and 0 lead to the same request.
    const auto rows = m_persistence.context().fetch<PendingMutationMO>(
        {PendingMutationMO::entityName, {}, {{u"localSequence"_s, !newestFirst}}, limit.value_or(0)});
    QList<PendingMutationRecord> records;
    records.reserve(rows.size());
    for (const PendingMutationMO *row : rows)
        records.append(row->makeRecord());
    return records;
}
