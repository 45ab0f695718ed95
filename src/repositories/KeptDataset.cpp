/*
 * Builds a dataset snapshot from kept store rows and updates it from the rows that changed. A call
 * to current() refreshes the client, contact and pet rows, takes in the visit rows, works out
 * again which pet and owner a visit belongs to, and then shows clients, pets and visits without
 * the hidden ones. That order matters, since visits and pets look their owners up in m_rows. The
 * visit rows and their values lie in two lists that must stay equal in length and row order.
 * Damaged rows are gathered on the way and raised as errors at the end.
 */
#include "repositories/KeptDataset.h"

#include "base/thread/OffThread.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/StoreContext.h"

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

// The snapshot holds every client, contact, pet and visit but keeps none of their objects, so
// the rows are read by scans instead of fetches: with 100,000 visits making objects would cost
// most of the time and memory. The conversion follows the objects' rules (StoredObject
// values, ClientMO, PetMO, VisitMO): a link to a row that does not exist counts as no link.

namespace {

/** Converts scanned visit rows, each distinct text once. */
class VisitRowReader
{
public:
    // The order must match the Column enumerators below, which are used as positions in this list
    // when a value is read from the scan.
    static const QStringList &columns()
    {
        // The list is built on the first call and shared after that. The language initialises such
        // a static once, even when several visit spans ask for it at the same time.
        static const QStringList names{u"id"_s, u"pet"_s, u"createdAt"_s, u"visitDate"_s,
                                       u"status"_s, u"amountCents"_s, u"tipCents"_s,
                                       u"paymentMethod"_s, u"durationMinutes"_s, u"serviceText"_s};
        return names;
    }

    /** The row's own values, its visit appended to `visits`; its pet and owner are found later. */
    KeptVisitRow read(const RowScan &scan, DatasetVisits &visits)
    {
        // Owned stays false and the visit's pet and client ids stay unset here, because a scan of
        // visits knows just the pet's row id. resolveOwners fills them in afterwards.
        KeptVisitRow row;
        row.rowId = scan.rowId();
        row.pet = scan.link(Pet);
        const auto id = scan.uuid(Id);
        const auto createdAt = scan.instant(CreatedAt);
        // A missing id is stored as a null QUuid in the visit, so this flag is what tells a row
        // without an id from one with an id when hidden ids are compared.
        row.hasId = id.has_value();
        row.readable = id && createdAt;
        DatasetVisit visit;
        visit.id = id.value_or(QUuid());
        visit.createdAt = createdAt.value_or(QDateTime());
        // A visit without a date stays readable, but a date text that does not parse makes the row
        // unreadable: no text is fine, "2024-02-30" is not.
        if (const auto day = scan.utf8(VisitDate)) {
            visit.date = m_dates.get(*day, [](const QString &text) {
                return CalendarDate::fromIsoString(text);
            });
            row.readable = row.readable && visit.date;
        }
        if (const auto status = scan.utf8(Status))
            visit.status = m_statuses.get(*status, VisitStatus::fromRawValue);
        visit.amountCents = scan.int64(AmountCents);
        visit.tipCents = scan.int64(TipCents);
        if (const auto method = scan.utf8(PaymentMethodText))
            visit.paymentMethod = m_methods.get(*method, PaymentMethod::fromRawValue);
        visit.durationMinutes = scan.int64(DurationMinutes);
        visit.serviceText = m_services.get(scan.utf8(ServiceText));
        // The visit is appended even when the row is unreadable. Leaving it out would shift the
        // later visits against their rows.
        visits.append(std::move(visit));
        return row;
    }

private:
    // The enumerators count from 0 in step with columns(), so a column added to one must be added
    // to the other at the same place.
    enum Column {
        Id, Pet, CreatedAt, VisitDate, Status, AmountCents, TipCents, PaymentMethodText,
        DurationMinutes, ServiceText,
    };

    // The memos live as long as the reader, which scanVisits makes anew for each scan, so spans
    // read at the same time do not share them.
    TextMemo<std::optional<CalendarDate>> m_dates;
    TextMemo<VisitStatus> m_statuses;
    TextMemo<PaymentMethod> m_methods;
    SharedTexts m_services;
};

/**
 * Finds the pet and that pet's owner of the row whose visit is at `position` of `visits`;
 * whether anything about them changed.
 */
bool resolveOwners(KeptVisitRow &row, DatasetVisits &visits, qsizetype position,
                   const KeptClientRows &rows)
{
    // Visit, pet and owner form a chain: one missing link or missing id makes the visit unowned,
    // and then both ids are null, never just one of them.
    const PetRow *pet = findRow(rows.pets(), row.pet);
    const ClientTableRow *owner = pet ? findRow(rows.clients(), pet->client) : nullptr;
    const bool owned = pet && pet->id && owner && owner->id;
    const QUuid petID = owned ? *pet->id : QUuid();
    const QUuid clientID = owned ? *owner->id : QUuid();
    // Comparing first means that change() is called just for a visit that really differs. The
    // others keep sharing their chunks with the snapshot, and the caller does not report them as
    // changed.
    const DatasetVisit &was = visits.at(position);
    if (owned == row.owned && petID == was.petID && clientID == was.clientID)
        return false;
    row.owned = owned;
    DatasetVisit &visit = visits.change(position);
    visit.petID = petID;
    visit.clientID = clientID;
    return true;
}

/** The position of the row with that row id among rows in row order, or -1. */
qsizetype positionOf(const QList<KeptVisitRow> &rows, qint64 rowId)
{
    // findRow gives a pointer into the list itself, so its distance from the start is the
    // position.
    const KeptVisitRow *row = findRow(rows, rowId);
    return row ? row - rows.constData() : -1;
}

// The row must have its id and creation time, which are dereferenced unchecked. The converter in
// showClients tests both before calling this.
DatasetClient keptDatasetClient(const ClientTableRow &row, const QList<ContactRow> &contacts,
                                const QList<PetRow> &pets, const QSet<QUuid> &hiddenPets)
{
    DatasetClient client;
    client.id = *row.id;
    client.createdAt = *row.createdAt;
    client.displayName = row.displayName.value_or(QString());
    client.city = row.city;
    for (const ContactRow &contact : contacts) {
        // Value and label are taken independently: a contact with a label but no value adds to
        // contactLabels only. The labels therefore do not line up with contacts by position.
        if (contact.rawValue) {
            client.contactValues.append(*contact.rawValue);
            client.contacts.append(DatasetContact{
                ContactKind::fromRawValue(contact.kind.value_or(u"other"_s)), *contact.rawValue});
        }
        if (contact.label)
            client.contactLabels.append(*contact.label);
    }
    // Hidden pets are left out here, so a change of the hidden pet ids makes the client items out
    // of date as well as the pet items.
    for (const PetRow &pet : pets) {
        if (pet.id && !hiddenPets.contains(*pet.id))
            client.petIDs.append(*pet.id);
    }
    return client;
}

/**
 * Brings `shown` to the rows as they are now: every row when `rowIds` is absent, which makes
 * `noted` absent too, else the rows of those ids. `hidden(row)` tells a row the snapshot
 * leaves out, `convert(row)` gives a row's item or none for a damaged one;
 * `note(*noted, before, after, appended)` hears of each item that came, went or changed while
 * `noted` is there.
 */
template <typename Shown, typename Row, typename Noted, typename Hidden, typename Convert,
          typename Note>
void showRows(Shown &shown, const QList<Row> &rows, const std::optional<QSet<qint64>> &rowIds,
              std::optional<Noted> &noted, Hidden hidden, Convert convert, Note note)
{
    // Showing everything anew gives up the record of single changes: with `noted` absent, later
    // partial updates add nothing to it until current() starts a new m_changes.
    if (!rowIds) {
        noted.reset();
        shown = {};
        shown.rowIds.reserve(rows.size());
        for (const Row &row : rows) {
            if (hidden(row))
                continue;
            if (auto item = convert(row)) {
                shown.items.append(std::move(*item));
                shown.rowIds.append(row.rowId);
            } else {
                shown.damaged.insert(row.rowId);
            }
        }
        return;
    }
    // Ascending order lets several new rows at the end each count as appended. With rows 1 and 2
    // shown and 3 and 4 new, taking 4 first would make 3 an insertion in the middle.
    QList<qint64> ascending(rowIds->cbegin(), rowIds->cend());
    std::sort(ascending.begin(), ascending.end());
    for (const qint64 rowId : std::as_const(ascending)) {
        const Row *row = findRow(rows, rowId);
        const bool shows = row && !hidden(*row);
        const auto item = shows ? convert(*row) : std::nullopt;
        // A row that was repaired, hidden or deleted leaves the damaged set, so it no longer makes
        // the snapshot fail.
        if (shows && !item)
            shown.damaged.insert(rowId);
        else
            shown.damaged.remove(rowId);
        // The search gives both the place of a shown row and the place where a new one belongs, as
        // rowIds ascends.
        const auto at = std::lower_bound(shown.rowIds.cbegin(), shown.rowIds.cend(), rowId);
        const qsizetype position = at - shown.rowIds.cbegin();
        const bool was = at != shown.rowIds.cend() && *at == rowId;
        // A row that was read again but gives an equal item is neither replaced nor noted.
        if (was && item && shown.items.at(position) == *item)
            continue;
        // The note must come before the lists are altered, since it reads the old item at this
        // position. A row that was not shown and still is not, such as a damaged one, is not
        // noted.
        if (noted && (was || item))
            note(*noted, was ? std::optional(shown.items.at(position)) : std::nullopt, item,
                 !was && position == shown.items.size());
        // The row id stays when an item is replaced, while removal and insertion touch both lists
        // at the same position to keep them in step.
        if (was && item) {
            shown.items.replace(position, *item);
        } else if (was) {
            shown.items.removeAt(position);
            shown.rowIds.removeAt(position);
        } else if (item) {
            shown.items.insert(position, *item);
            shown.rowIds.insert(position, rowId);
        }
    }
}

/** Notes the ids of the items that came, went or changed. */
template <typename Item>
void noteIDs(QSet<QUuid> &ids, const std::optional<Item> &before, const std::optional<Item> &after,
             bool)
{
    // Both ids are noted because a row may have come to hold a different id; for an unchanged id
    // the set keeps one entry.
    if (before)
        ids.insert(before->id);
    if (after)
        ids.insert(after->id);
}

} // namespace

// The empty function given as `beside` makes the visits and tags be read on this thread, one after
// the other.
CRMDataset KeptDataset::current(StoreContext &context, const DeletionIndex &hidden,
                                const std::function<TagIndex()> &readTags)
{
    return current(context, hidden, readTags, {});
}

CRMDataset KeptDataset::current(StoreContext &context, const DeletionIndex &hidden,
                                const std::function<TagIndex()> &readTags,
                                const ReadBeside &beside)
{
    // Every table is read before anything is converted, so that a store error comes before
    // a damaged row.
    const bool everything = m_stale;
    // Set before the first read and cleared once all tables are shown. An exception in between
    // leaves it set, so the next call shows everything anew instead of building on a half-made
    // update.
    m_stale = true;
    OffThread::Pending<ChangedVisits> visitsBeside;
    // A first read's visits in spans of their row ids, in row order.
    std::vector<OffThread::Pending<ChangedVisits>> visitSpans;
    OffThread::Pending<TagIndex> tagsBeside;
    const bool readsTags = tagsStale(context, hidden);
    const qint64 visitStamp = context.changeStamp(VisitMO::entityName);
    // Spans are used only for a first read with `beside`. Without bounds to divide, the single
    // read further down is used.
    const auto bounds = beside && m_visitStamp < 0 ? context.rowIdBounds(VisitMO::entityName) : std::nullopt;
    if (bounds) {
        // The visits are the largest part: they go first, in spans of equal row ids, each on a
        // connection of its own. A save between the spans' snapshots comes in with the next
        // read, which starts from the stamp taken before all of them.
        const qint64 step = (bounds->second - bounds->first) / firstReadVisitParts;
        qint64 after = std::numeric_limits<qint64>::min();
        for (int part = 1; part <= firstReadVisitParts; ++part) {
            const qint64 upTo = part < firstReadVisitParts ? bounds->first + step * part
                                                           : std::numeric_limits<qint64>::max();
            // The limits are captured by value, since the loop moves `after` on while the span may
            // still be waiting to run.
            visitSpans.emplace_back([&beside, after, upTo] {
                ChangedVisits read;
                // An absent id list marks a whole read. The joined result takes it from the first
                // span, and applyVisits then replaces the kept visits instead of merging.
                read.ids = std::nullopt;
                beside([&](StoreContext &own) {
                    scanVisits(own.scan(VisitMO::entityName, VisitRowReader::columns(), after, upTo), read);
                });
                return read;
            });
            after = upTo;
        }
    } else if (beside) {
        // readVisits sets m_visitStamp from the other thread, so this thread must leave the stamp
        // alone until the visits are taken below.
        visitsBeside = OffThread::Pending<ChangedVisits>([this, &beside] {
            ChangedVisits read;
            beside([&](StoreContext &own) { read = readVisits(own); });
            return read;
        });
    }
    if (beside && readsTags)
        tagsBeside = OffThread::Pending<TagIndex>(readTags);
    const KeptClientRows::Changes rows = m_rows.refresh(context);
    ChangedVisits visits;
    if (!visitSpans.empty()) {
        // The spans are joined in the order they were cut, not in the order they finish, which
        // keeps the row order that the binary searches need.
        visits = visitSpans.front().take();
        for (auto span = visitSpans.begin() + 1; span != visitSpans.end(); ++span) {
            ChangedVisits later = span->take();
            visits.rows.append(std::move(later.rows));
            visits.visits.append(std::move(later.visits));
        }
        // Set after the last span was taken: if one fails, the stamp stays negative and the next
        // call reads all visits again.
        m_visitStamp = visitStamp;
    } else {
        visits = beside ? visitsBeside.take() : readVisits(context);
    }

    // A whole read of the client tables also forces all visits to be resolved, because refiledPets
    // is then no complete list of what moved.
    const bool allVisits = !visits.ids || rows.all || everything;
    QSet<qint64> changedVisits = applyVisits(std::move(visits));
    // A visit's pet and client follow the pet's row and its owner's.
    resolveVisits(allVisits ? std::nullopt : std::optional(rows.refiledPets), changedVisits);

    const bool allPets = everything || rows.all || hidden.petIDs != m_hidden.petIDs;
    // A client lists the pets the trash does not hide.
    showClients(hidden, allPets || hidden.clientIDs != m_hidden.clientIDs
                            ? std::nullopt
                            : std::optional(rows.clients));
    // A pet item carries its owner's id, so the pets of a changed client are shown again even if
    // their own rows did not change.
    QSet<qint64> pets = rows.pets;
    for (const qint64 client : rows.clients) {
        for (const PetRow &pet : m_rows.petsOf(client))
            pets.insert(pet.rowId);
    }
    showPets(hidden, allPets ? std::nullopt : std::optional(pets));
    if (!allVisits) {
        // Hiding or restoring a visit does not change its row, so these visits are added by id.
        // The iterator moves with the rows because the values lie in the same order.
        const QSet<QUuid> flipped = DeletionIndex::flipped(m_hidden.visitIDs, hidden.visitIDs);
        if (!flipped.isEmpty()) {
            auto visit = m_visitValues.cbegin();
            for (const KeptVisitRow &row : std::as_const(m_visits)) {
                if (row.hasId && flipped.contains(visit->id))
                    changedVisits.insert(row.rowId);
                ++visit;
            }
        }
    }
    showVisits(hidden, allVisits ? std::nullopt : std::optional(changedVisits));
    // Kept only now, since the comparisons above need the ids hidden at the previous update.
    m_hidden = hidden;
    // Cleared before the damage checks on purpose of order: the kept lists are complete here, and
    // a damaged row needs no rebuild. The damaged sets stay, so the error comes back until such a
    // row is repaired, hidden or gone.
    m_stale = false;

    // The order decides which error is given. A client without an id also makes its pets and their
    // visits damaged, and is reported as the client.
    if (!m_clients.damaged.isEmpty())
        throw CRMError::corruptRecord(SyncEntityType::Client);
    if (!m_pets.damaged.isEmpty())
        throw CRMError::corruptRecord(SyncEntityType::Pet);
    if (!m_visibleVisits.damaged.isEmpty())
        throw CRMError::corruptRecord(SyncEntityType::Visit);

    if (readsTags)
        keepTags(beside ? tagsBeside.take() : readTags(), context, hidden);
    // The tag index is there by now, as tagsStale is true while none is kept. A later snapshot is
    // built from the one before and the changes gathered since, which may span several failed
    // calls.
    CRMDataset snapshot = m_snapshot
        ? CRMDataset(*m_snapshot, m_clients.items, m_pets.items, m_visibleVisits.items, *m_tags,
                     m_changes)
        : CRMDataset(m_clients.items, m_pets.items, m_visibleVisits.items, *m_tags);
    m_snapshot = snapshot;
    m_changes = {};
    return snapshot;
}

void KeptDataset::scanVisits(RowScan scan, ChangedVisits &into)
{
    VisitRowReader reader;
    while (scan.next())
        into.rows.append(reader.read(scan, into.visits));
}

KeptDataset::ChangedVisits KeptDataset::readVisits(StoreContext &context)
{
    // The id list starts out empty rather than absent, so returning early means that nothing
    // changed, not that everything was read.
    ChangedVisits changed;
    const qint64 stamp = context.changeStamp(VisitMO::entityName);
    if (stamp == m_visitStamp)
        return changed;
    changed.ids = m_visitStamp < 0 ? std::nullopt
                                   : context.changedRowsSince(VisitMO::entityName, m_visitStamp);
    if (changed.ids && changed.ids->isEmpty())
        return changed;
    changed.rows.reserve(changed.ids ? changed.ids->size() : context.count(VisitMO::entityName));
    scanVisits(changed.ids ? context.scan(VisitMO::entityName, VisitRowReader::columns(), *changed.ids)
                           : context.scan(VisitMO::entityName, VisitRowReader::columns()),
               changed);
    m_visitStamp = stamp;
    return changed;
}

QSet<qint64> KeptDataset::applyVisits(ChangedVisits changed)
{
    // The visits are not resolved here; the caller does it for all of them, as allVisits is true
    // whenever the ids are absent.
    if (!changed.ids) {
        m_visits = std::move(changed.rows);
        m_visitValues = std::move(changed.visits);
        return {};
    }
    // Fresh rows come in unowned, so they must be resolved before the comparison below, or each
    // owned visit would seem to differ.
    for (qsizetype i = 0; i < changed.rows.size(); ++i)
        resolveOwners(changed.rows[i], changed.visits, i, m_rows);
    // A save of what the snapshot does not carry, such as a visit's note, changes nothing here.
    QSet<qint64> differs;
    for (const qint64 rowId : *changed.ids) {
        const qsizetype before = positionOf(m_visits, rowId);
        const qsizetype after = positionOf(changed.rows, rowId);
        // A position of -1 means that the row is new or gone, which counts as a difference without
        // comparing values.
        if (before < 0 || after < 0 || m_visits.at(before) != changed.rows.at(after)
            || m_visitValues.at(before) != changed.visits.at(after))
            differs.insert(rowId);
    }
    if (changed.ids->size() > 64) {
        mergeVisits(*changed.ids, changed);
        return differs;
    }
    // A few changes are made in place, each a search and a move of what follows.
    qsizetype next = 0;
    for (const qint64 rowId : std::as_const(*changed.ids)) {
        const auto at = std::lower_bound(m_visits.cbegin(), m_visits.cend(), rowId,
                                         [](const KeptVisitRow &row, qint64 id) { return row.rowId < id; });
        const qsizetype position = at - m_visits.cbegin();
        const bool kept = at != m_visits.cend() && at->rowId == rowId;
        // The ids and the fresh rows both ascend, so one cursor is enough. For ids 3, 7 and 9 with
        // rows for 3 and 9, the cursor waits at 9 while 7 is handled, and 7 is removed.
        const bool stored = next < changed.rows.size() && changed.rows.at(next).rowId == rowId;
        if (kept && stored) {
            m_visits[position] = changed.rows.at(next);
            m_visitValues.replace(position, changed.visits.at(next++));
        } else if (kept) {
            m_visits.removeAt(position);
            m_visitValues.removeAt(position);
        } else if (stored) {
            m_visits.insert(position, changed.rows.at(next));
            m_visitValues.insert(position, changed.visits.at(next++));
        }
    }
    return differs;
}

void KeptDataset::mergeVisits(const QList<qint64> &ids, const ChangedVisits &changed)
{
    QList<KeptVisitRow> rows;
    DatasetVisits visits;
    rows.reserve(m_visits.size() + changed.rows.size());
    qsizetype next = 0;
    // Takes the fresh rows that belong before the given row id, or all that are left when none is
    // given.
    const auto takeFresh = [&](std::optional<qint64> before) {
        for (; next < changed.rows.size() && (!before || changed.rows.at(next).rowId < *before); ++next) {
            rows.append(changed.rows.at(next));
            visits.append(changed.visits.at(next));
        }
    };
    auto gone = ids.cbegin();
    auto visit = m_visitValues.cbegin();
    for (const KeptVisitRow &row : std::as_const(m_visits)) {
        takeFresh(row.rowId);
        // The search goes on from the last place found, as both sides ascend. Kept rows 2, 5 and 8
        // with changed ids 5 and 6, of which only 6 is still stored, become 2, 6 and 8.
        gone = std::lower_bound(gone, ids.cend(), row.rowId);
        if (gone == ids.cend() || *gone != row.rowId) {
            rows.append(row);
            visits.append(*visit);
        }
        ++visit;
    }
    // Fresh rows after the last kept one, including a changed last row itself, are added here.
    takeFresh(std::nullopt);
    m_visits = std::move(rows);
    m_visitValues = std::move(visits);
}

void KeptDataset::resolveVisits(const std::optional<QSet<qint64>> &pets, QSet<qint64> &changed)
{
    // An empty set means that no pet was refiled, whereas an absent one means that all visits are
    // resolved.
    if (pets && pets->isEmpty())
        return;
    for (qsizetype i = 0; i < m_visits.size(); ++i) {
        KeptVisitRow &row = m_visits[i];
        if ((!pets || pets->contains(row.pet)) && resolveOwners(row, m_visitValues, i, m_rows))
            changed.insert(row.rowId);
    }
}

void KeptDataset::showClients(const DeletionIndex &hidden, const std::optional<QSet<qint64>> &rows)
{
    showRows(m_clients, m_rows.clients(), rows, m_changes.clientIDs,
             [&](const ClientTableRow &row) { return row.id && hidden.clientIDs.contains(*row.id); },
             [&](const ClientTableRow &row) -> std::optional<DatasetClient> {
                 if (!row.id || !row.createdAt)
                     return std::nullopt;
                 return keptDatasetClient(row, m_rows.contactsOf(row.rowId),
                                          m_rows.petsOf(row.rowId), hidden.petIDs);
             },
             noteIDs<DatasetClient>);
}

void KeptDataset::showPets(const DeletionIndex &hidden, const std::optional<QSet<qint64>> &rows)
{
    showRows(m_pets, m_rows.pets(), rows, m_changes.petIDs,
             [&](const PetRow &row) { return row.id && hidden.petIDs.contains(*row.id); },
             [&](const PetRow &row) -> std::optional<DatasetPet> {
                 // A pet whose owner is missing or has no id counts as damaged, unlike a contact
                 // without a value, which is just left out.
                 const ClientTableRow *owner = findRow(m_rows.clients(), row.client);
                 if (!row.id || !owner || !owner->id || !row.createdAt)
                     return std::nullopt;
                 return DatasetPet{*row.id, *owner->id, row.name, row.species, row.breed,
                                   *row.createdAt, row.sex};
             },
             noteIDs<DatasetPet>);
}

void KeptDataset::showVisits(const DeletionIndex &hidden, const std::optional<QSet<qint64>> &rows)
{
    // The position comes from the row's address, so the argument must be an element of m_visits
    // and not a copy of one.
    const auto valueOf = [&](const KeptVisitRow &row) -> const DatasetVisit & {
        return m_visitValues.at(&row - m_visits.constData());
    };
    const auto hides = [&](const KeptVisitRow &row) {
        return row.hasId && !hidden.visitIDs.isEmpty() && hidden.visitIDs.contains(valueOf(row).id);
    };
    if (!rows) {
        showAllVisits(hides);
        return;
    }
    showRows(m_visibleVisits, m_visits, rows, m_changes.visits, hides,
             [&](const KeptVisitRow &row) {
                 return row.readable && row.owned ? std::optional(valueOf(row)) : std::nullopt;
             },
             [](QList<DatasetChanges::Visit> &visits, const std::optional<DatasetVisit> &before,
                const std::optional<DatasetVisit> &after, bool appended) {
                 visits.append({before, after, appended});
             });
    // With every visit shown again the list is the kept one: it shares that instead of a copy.
    if (m_visibleVisits.items.size() == m_visitValues.size())
        m_visibleVisits.items = m_visitValues;
}

void KeptDataset::showAllVisits(const std::function<bool(const KeptVisitRow &)> &hides)
{
    m_changes.visits.reset();
    m_visibleVisits = {};
    QList<qsizetype> leftOut;
    for (const KeptVisitRow &row : std::as_const(m_visits)) {
        const bool hidden = hides(row);
        // A hidden row is not counted as damaged, whatever its values are.
        if (!hidden && (!row.readable || !row.owned))
            m_visibleVisits.damaged.insert(row.rowId);
        if (hidden || !row.readable || !row.owned)
            leftOut.append(&row - m_visits.constData());
    }
    // The visits shown share the kept ones' memory; a few left out copy only their chunks.
    const bool few = leftOut.size() <= 64;
    if (few)
        m_visibleVisits.items = m_visitValues;
    m_visibleVisits.rowIds.reserve(m_visits.size() - leftOut.size());
    auto out = leftOut.cbegin();
    auto visit = m_visitValues.cbegin();
    // leftOut was filled in row order, so one cursor moving with the loop finds the rows to skip.
    for (qsizetype i = 0; i < m_visits.size(); ++i, ++visit) {
        if (out != leftOut.cend() && *out == i) {
            ++out;
            continue;
        }
        m_visibleVisits.rowIds.append(m_visits.at(i).rowId);
        if (!few)
            m_visibleVisits.items.append(*visit);
    }
    if (few) {
        // Removal runs from the back so that the earlier positions stay right: with 3 and 7 left
        // out, removing 3 first would move 7 to 6.
        for (auto position = leftOut.crbegin(); position != leftOut.crend(); ++position)
            m_visibleVisits.items.removeAt(*position);
    }
}

bool KeptDataset::tagsStale(const StoreContext &context, const DeletionIndex &hidden) const
{
    // m_tagsHidden is kept apart from m_hidden because a damaged row ends current() after m_hidden
    // was updated but before the tags are kept.
    return !m_tags || context.changeStamp(TagDefinitionMO::entityName) != m_tagDefinitionStamp
        || context.changeStamp(TagAssignmentMO::entityName) != m_tagAssignmentStamp
        || hidden != m_tagsHidden;
}

void KeptDataset::keepTags(TagIndex tags, const StoreContext &context, const DeletionIndex &hidden)
{
    m_tags = std::move(tags);
    m_tagsHidden = hidden;
    m_tagDefinitionStamp = context.changeStamp(TagDefinitionMO::entityName);
    m_tagAssignmentStamp = context.changeStamp(TagAssignmentMO::entityName);
}
