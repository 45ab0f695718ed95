#include "repositories/KeptTagIndex.h"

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
    QSet<QUuid> changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (now == after.cend() || !(*now == it.value()))
            changed.insert(it.key());
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changed.insert(it.key());
    }
    return changed;
}

Condition keptTagActive()
{
    return Condition::equals(u"isActive"_s, true);
}

} // namespace

const TagIndex &
KeptTagIndex::current(StoreContext &context, const DeletionIndex &hidden,
                      const std::function<QList<TagDefinitionRecord>()> &readDefinitions)
{
    const qint64 definitionStamp = context.changeStamp(TagDefinitionMO::entityName);
    const qint64 assignmentStamp = context.changeStamp(TagAssignmentMO::entityName);
    if (m_index && definitionStamp == m_definitionStamp && assignmentStamp == m_assignmentStamp
        && hidden == m_hidden)
        return *m_index;

    try {
        QSet<SectionOwner> cards;
        bool whole = !m_index;
        if (!whole && assignmentStamp != m_assignmentStamp) {
            const std::optional<QList<qint64>> rowIds =
                context.changedRowsSince(TagAssignmentMO::entityName, m_assignmentStamp);
            whole = !rowIds || !takeIn(context, *rowIds, cards);
        }
        if (whole) {
            readAll(context, hidden, readDefinitions());
        } else {
            if (definitionStamp != m_definitionStamp) {
                QHash<QUuid, TagDefinitionRecord> definitions =
                    keptTagDefinitionsByID(readDefinitions());
                const QSet<QUuid> changed = keptTagChangedDefinitions(m_definitions, definitions);
                for (const TagAssignmentRecord &assignment : std::as_const(m_active)) {
                    if (changed.contains(assignment.definitionID))
                        cards.insert(assignment.owner);
                }
                m_definitions = std::move(definitions);
            }
            if (hidden != m_hidden) {
                for (auto card = m_cardRows.cbegin(); card != m_cardRows.cend(); ++card) {
                    if (hidden.contains(card.key()) != m_hidden.contains(card.key()))
                        cards.insert(card.key());
                }
            }
            QHash<SectionOwner, QList<TagAssignmentRecord>> assignments;
            for (const SectionOwner &card : std::as_const(cards)) {
                QList<TagAssignmentRecord> &own = assignments[card];
                if (hidden.contains(card))
                    continue;
                for (const qint64 rowId : m_cardRows.value(card))
                    own.append(m_active.value(rowId));
            }
            m_index->update(m_definitions, assignments);
        }
    } catch (...) {
        m_index.reset();
        throw;
    }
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
    const QList<TagAssignmentMO *> rows = context.fetch<TagAssignmentMO>(
        FetchRequest(TagAssignmentMO::entityName, keptTagActive()));
    QList<TagAssignmentRecord> visible;
    visible.reserve(rows.size());
    for (const TagAssignmentMO *row : rows) {
        const TagAssignmentRecord assignment = row->makeRecord();
        keep(row->rowId(), assignment);
        if (!hidden.contains(assignment.owner))
            visible.append(assignment);
    }
    m_index.emplace(m_definitions, visible);
}

bool KeptTagIndex::takeIn(StoreContext &context, const QList<qint64> &rowIds,
                          QSet<SectionOwner> &cards)
{
    for (const qint64 rowId : rowIds) {
        const auto kept = m_active.constFind(rowId);
        if (kept == m_active.cend())
            continue;
        cards.insert(kept->owner);
        QList<qint64> &cardRows = m_cardRows[kept->owner];
        cardRows.removeOne(rowId);
        if (cardRows.isEmpty())
            m_cardRows.remove(kept->owner);
        m_active.erase(kept);
    }
    // The rows are fetched by id; one without id can only be judged by reading everything.
    QList<StoreValue> ids;
    RowScan scan = context.scan(TagAssignmentMO::entityName, {u"id"_s}, rowIds);
    while (scan.next()) {
        const std::optional<QUuid> id = scan.uuid(0);
        if (!id)
            return false;
        ids.append(*id);
    }
    if (ids.isEmpty())
        return true;
    for (const TagAssignmentMO *row : context.fetch<TagAssignmentMO>(FetchRequest(
             TagAssignmentMO::entityName, Condition::in(u"id"_s, ids) && keptTagActive()))) {
        const TagAssignmentRecord assignment = row->makeRecord();
        keep(row->rowId(), assignment);
        cards.insert(assignment.owner);
    }
    return true;
}

void KeptTagIndex::keep(qint64 rowId, const TagAssignmentRecord &assignment)
{
    m_active.insert(rowId, assignment);
    m_cardRows[assignment.owner].append(rowId);
}
