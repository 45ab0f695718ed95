#pragma once

#include "domain/tags/TagIndex.h"
#include "domain/trash/DeletionIndex.h"

#include <QtCore/QHash>
#include <QtCore/QList>

#include <functional>
#include <optional>

class StoreContext;

/**
 * The tag index kept between saves and brought up to date from what they changed: after a
 * save of a few assignments only those rows are read again and only their cards' tags made
 * again; after a change of definitions or of what the trash hides, the cards concerned. What
 * it gives equals an index made afresh. Main thread only, outside commits.
 */
class KeptTagIndex
{
public:
    /**
     * The index of the store as saved, without the cards `hidden` holds; `readDefinitions`
     * gives the definitions that are not deleted. Throws CRMError::corruptRecord for a damaged
     * row and passes store errors on; the next call reads everything again.
     */
    const TagIndex &current(StoreContext &context, const DeletionIndex &hidden,
                            const std::function<QList<TagDefinitionRecord>()> &readDefinitions);

    bool isLoaded() const { return m_index.has_value(); }

private:
    void readAll(StoreContext &context, const DeletionIndex &hidden,
                 const QList<TagDefinitionRecord> &definitions);
    /** Reads these assignment rows again and notes the cards they were and are on. */
    void takeIn(StoreContext &context, const QList<qint64> &rowIds,
                QSet<SectionOwner> &cards);
    void keep(qint64 rowId, const TagAssignmentRecord &assignment);

    qint64 m_definitionStamp = -1;
    qint64 m_assignmentStamp = -1;
    DeletionIndex m_hidden;
    QHash<QUuid, TagDefinitionRecord> m_definitions;
    /** Every active assignment row, of hidden cards and missing definitions too. */
    QHash<qint64, TagAssignmentRecord> m_active;
    QHash<SectionOwner, QList<qint64>> m_cardRows;
    /** Absent until read, and after a failed update. */
    std::optional<TagIndex> m_index;
};
