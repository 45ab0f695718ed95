/*
 * Keeps the active tag assignments by store row, the rows of each card, the definitions and the
 * index built from them. current() collects the cards touched by changed assignments, changed
 * definitions or a changed trash, and hands the index new lists for those cards only. It falls
 * back to reading everything when there is no index yet or the store cannot name the changed rows.
 * A failure drops the index, and that forces the full read on the next call.
 */
#include "repositories/KeptTagIndex.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/store/StoreContext.h"

using namespace Qt::StringLiterals;

namespace {

QHash<QUuid, TagDefinitionRecord> keptTagDefinitionsByID(const QList<TagDefinitionRecord> &records)
{
    QHash<QUuid, TagDefinitionRecord> byID;
    byID.reserve(records.size());
    for (const TagDefinitionRecord &record : records)
        byID.insert(record.id, record);
    return byID;
}

/** The ids whose definitions came, went or changed. */
QSet<QUuid> keptTagChangedDefinitions(const QHash<QUuid, TagDefinitionRecord> &before,
                                      const QHash<QUuid, TagDefinitionRecord> &after)
{
    // From A and B before to a changed B and a new C after, all three ids are returned: A as gone,
    // B as different, C as new.
    QSet<QUuid> changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (now == after.cend() || !(*now == it.value()))
            changed.insert(it.key());
    }
    // Ids present on both sides were compared above, so only those new in `after` are left to
    // find.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changed.insert(it.key());
    }
    return changed;
}

/**
 * Reads the active assignment rows as TagAssignmentMO::makeRecord reads them, but from a row
 * scan: the whole table costs no objects, which the context would keep as long as it lives.
 */
class AssignmentRowReader
{
public:
    // The order must match the Column enum, since read() asks the scan by position: isActive is
    // the fifth name here and IsActive has the value 4. A column added or moved in one has to be
    // added or moved in the other.
    static const QStringList &columns()
    {
        static const QStringList names{u"id"_s,        u"definitionID"_s, u"ownerType"_s,
                                       u"ownerID"_s,   u"isActive"_s,     u"note"_s,
                                       u"createdAt"_s, u"updatedAt"_s,    u"localVersion"_s,
                                       u"serverRevision"_s, u"isDemoRecord"_s};
        return names;
    }

    /** None for an inactive row; throws CRMError::corruptRecord where the record would. */
    std::optional<TagAssignmentRecord> read(const RowScan &scan)
    {
        // Checked before anything else, so an inactive row with damaged columns is skipped and
        // does not throw. A missing flag counts as inactive too.
        if (scan.flag(IsActive) != true)
            return std::nullopt;
        TagAssignmentRecord record;
        record.id = required(scan.uuid(Id));
        record.definitionID = required(scan.uuid(DefinitionID));
        record.owner = owner(scan);
        record.isActive = true;
        record.note = m_notes.get(scan.utf8(Note));
        // A missing demo flag reads as false and a missing local version as 0, while a missing
        // server revision stays absent. None of the three makes the row corrupt.
        record.isDemoRecord = scan.flag(IsDemoRecord).value_or(false);
        record.sync.createdAt = required(scan.instant(CreatedAt));
        record.sync.updatedAt = required(scan.instant(UpdatedAt));
        record.sync.localVersion = scan.int64(LocalVersion).value_or(0);
        record.sync.serverRevision = scan.int64(ServerRevision);
        return record;
    }

private:
    enum Column {
        Id, DefinitionID, OwnerType, OwnerID, IsActive, Note, CreatedAt, UpdatedAt, LocalVersion,
        ServerRevision, IsDemoRecord,
    };

    // Turns an absent value into the corrupt record error, for the columns an assignment cannot do
    // without.
    template <typename T>
    static T required(const std::optional<T> &value)
    {
        if (!value)
            throw CRMError::corruptRecord(SyncEntityType::TagAssignment);
        return *value;
    }

    SectionOwner owner(const RowScan &scan)
    {
        const QUuid card = required(scan.uuid(OwnerID));
        const std::optional<QByteArrayView> type = scan.utf8(OwnerType);
        // A missing kind text and an unknown one both end in a null function, and so in the same
        // error.
        const auto make = type ? m_owners.get(*type, ownerOfType) : nullptr;
        if (!make)
            throw CRMError::corruptRecord(SyncEntityType::TagAssignment);
        return make(card);
    }

    using MakeOwner = SectionOwner (*)(const QUuid &);
    /** The card kind named by a stored kind text; null for an unknown one. */
    static MakeOwner ownerOfType(const QString &type)
    {
        // Each candidate makes an owner with a null id just to learn its entity type, whose raw
        // text is compared with the stored one. A card kind not listed here makes its assignment
        // rows fail as corrupt.
        for (const MakeOwner make : {&SectionOwner::client, &SectionOwner::pet, &SectionOwner::visit}) {
            if (type == enumRawValue(make(QUuid()).entityType()))
                return make;
        }
        return nullptr;
    }

    // Both live as long as the reader, and readAll() and takeIn() create one reader per scan, so
    // nothing is carried over between reads.
    TextMemo<MakeOwner> m_owners;
    SharedTexts m_notes;
};

} // namespace

const TagIndex &
KeptTagIndex::current(StoreContext &context, const DeletionIndex &hidden,
                      const std::function<QList<TagDefinitionRecord>()> &readDefinitions)
{
    const qint64 definitionStamp = context.changeStamp(TagDefinitionMO::entityName);
    const qint64 assignmentStamp = context.changeStamp(TagAssignmentMO::entityName);
    // The trash is compared by content, not by a stamp, as the caller passes in the finished
    // deletion index.
    if (m_index && definitionStamp == m_definitionStamp && assignmentStamp == m_assignmentStamp
        && hidden == m_hidden)
        return *m_index;

    try {
        QSet<SectionOwner> cards;
        bool whole = !m_index;
        if (!whole && assignmentStamp != m_assignmentStamp) {
            // This runs before the definition and trash steps, because they walk m_active and
            // m_cardRows and need them to match the store.
            const std::optional<QList<qint64>> rowIds =
                context.changedRowsSince(TagAssignmentMO::entityName, m_assignmentStamp);
            if (rowIds)
                takeIn(context, *rowIds, cards);
            else
                whole = true;
        }
        if (whole) {
            readAll(context, hidden, readDefinitions());
        } else {
            if (definitionStamp != m_definitionStamp) {
                QHash<QUuid, TagDefinitionRecord> definitions =
                    keptTagDefinitionsByID(readDefinitions());
                const QSet<QUuid> changed = keptTagChangedDefinitions(m_definitions, definitions);
                // An index entry depends on the definition as well, so every card with an
                // assignment of a changed definition is made again even though its own rows stayed
                // the same.
                for (const TagAssignmentRecord &assignment : std::as_const(m_active)) {
                    if (changed.contains(assignment.definitionID))
                        cards.insert(assignment.owner);
                }
                m_definitions = std::move(definitions);
            }
            if (hidden != m_hidden) {
                // Only cards whose hidden state differs between the old and new trash are added.
                // Cards without active assignments are not in m_cardRows and have no tags to show
                // or hide.
                for (auto card = m_cardRows.cbegin(); card != m_cardRows.cend(); ++card) {
                    if (hidden.contains(card.key()) != m_hidden.contains(card.key()))
                        cards.insert(card.key());
                }
            }
            QHash<SectionOwner, QList<TagAssignmentRecord>> assignments;
            for (const SectionOwner &card : std::as_const(cards)) {
                // The lookup creates an empty list even when nothing is appended. A card that
                // became hidden or lost its last assignment is thus passed on with no assignments;
                // left out, it would not be updated at all.
                QList<TagAssignmentRecord> &own = assignments[card];
                if (hidden.contains(card))
                    continue;
                for (const qint64 rowId : m_cardRows.value(card))
                    own.append(m_active.value(rowId));
            }
            m_index->update(m_definitions, assignments);
        }
    } catch (...) {
        // takeIn() may have changed the maps halfway. Without an index the next call goes through
        // readAll(), which clears them first.
        m_index.reset();
        throw;
    }
    // Remembered only after success, and the stamps are those taken before the reads.
    m_hidden = hidden;
    m_definitionStamp = definitionStamp;
    m_assignmentStamp = assignmentStamp;
    return *m_index;
}

void KeptTagIndex::readAll(StoreContext &context, const DeletionIndex &hidden,
                           const QList<TagDefinitionRecord> &definitions)
{
    m_index.reset();
    m_active.clear();
    m_cardRows.clear();
    m_definitions = keptTagDefinitionsByID(definitions);
    const qint64 rows = context.count(TagAssignmentMO::entityName);
    QList<TagAssignmentRecord> visible;
    // An upper bound, as the count includes inactive rows.
    visible.reserve(rows);
    m_active.reserve(rows);
    RowScan scan = context.scan(TagAssignmentMO::entityName, AssignmentRowReader::columns());
    AssignmentRowReader reader;
    while (scan.next()) {
        const std::optional<TagAssignmentRecord> assignment = reader.read(scan);
        if (!assignment)
            continue;
        // Hidden cards' assignments are kept too, just not indexed, so a card that leaves the
        // trash can be indexed again without a read.
        keep(scan.rowId(), *assignment);
        if (!hidden.contains(assignment->owner))
            visible.append(*assignment);
    }
    m_index.emplace(m_definitions, visible);
}

// Takes the old state of the rows out, then reads what they hold now. Both owners go into `cards`:
// if row 12 moves from card A to card B, A must lose the tag and B must gain it.
void KeptTagIndex::takeIn(StoreContext &context, const QList<qint64> &rowIds,
                          QSet<SectionOwner> &cards)
{
    for (const qint64 rowId : rowIds) {
        const auto kept = m_active.constFind(rowId);
        // The row was not active when last read, or is new, so there is no old state to remove;
        // the scan below still picks it up.
        if (kept == m_active.cend())
            continue;
        cards.insert(kept->owner);
        QList<qint64> &cardRows = m_cardRows[kept->owner];
        cardRows.removeOne(rowId);
        // Keeps m_cardRows to cards that have at least one active assignment.
        if (cardRows.isEmpty())
            m_cardRows.remove(kept->owner);
        // Comes last because kept->owner is still used in the steps above.
        m_active.erase(kept);
    }
    RowScan scan = context.scan(TagAssignmentMO::entityName, AssignmentRowReader::columns(), rowIds);
    AssignmentRowReader reader;
    while (scan.next()) {
        // A row that was deleted or switched off adds nothing here, so it stays removed.
        if (const std::optional<TagAssignmentRecord> assignment = reader.read(scan)) {
            keep(scan.rowId(), *assignment);
            cards.insert(assignment->owner);
        }
    }
}

// The row must not be kept already: the insert would replace its record, but the append would list
// its id twice for the card. readAll() clears both maps first and takeIn() removes the old row.
void KeptTagIndex::keep(qint64 rowId, const TagAssignmentRecord &assignment)
{
    m_active.insert(rowId, assignment);
    m_cardRows[assignment.owner].append(rowId);
}
