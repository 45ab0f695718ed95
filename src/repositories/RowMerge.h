#pragma once

#include "domain/values/TextInput.h"
#include "repositories/EditMerge.h"
#include "sync/payloads/EntityPayload.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

struct CommitContext;
class SyncedStoredObject;

/**
 * One row's part of an update: merges fields into the row through the update's EditMerge and
 * lists the payload names of the fields it wrote. Conflicts are listed under the prefix
 * followed by the field's name ("contact." for a client's contacts).
 */
class RowMerge
{
public:
    explicit RowMerge(EditMerge &merge, QString conflictPrefix = {})
        : m_merge(&merge), m_prefix(std::move(conflictPrefix))
    {
    }

    /** Any field: `write(toWrite)` is called when the merge decides to write. */
    template <typename Form, typename Value, typename Write>
    void field(const QString &name, const Form &draft, const Form &baseline, const Form &current,
               const Value &toWrite, const Value &stored, Write &&write)
    {
        if (m_merge->shouldWrite(m_prefix + name, draft, baseline, current, toWrite, stored)) {
            write(toWrite);
            m_changed.append(name);
        }
    }

    /** A text the row always holds: the draft written trimmed; none stored counts as empty. */
    template <typename Write>
    void requiredText(const QString &name, const QString &draft, const QString &baseline,
                      const QString &current, const std::optional<QString> &stored, Write &&write)
    {
        field(name, draft, baseline, current, draft.trimmed(), stored.value_or(QString()),
              std::forward<Write>(write));
    }

    /** An optional text: the draft written trimmed, or none when blank. */
    template <typename Write>
    void optionalText(const QString &name, const QString &draft, const QString &baseline,
                      const QString &current, const std::optional<QString> &stored, Write &&write)
    {
        field(name, draft, baseline, current, TextInput::optional(draft), stored,
              std::forward<Write>(write));
    }

    /** A field the merge did not decide but wrote as a consequence (a derived value). */
    void appendChanged(const QString &name) { m_changed.append(name); }

    const QStringList &changedFields() const { return m_changed; }
    bool hasChanges() const { return !m_changed.isEmpty(); }

    /**
     * The bookkeeping of a changed row once the update is free of conflicts: the row's server
     * revision before the change becomes the base revision, localVersion rises by 1, updatedAt
     * becomes the commit time, then the payload built from the row as it is now is queued as
     * an update listing the changed fields. Does nothing when no field was written.
     */
    void queueUpdate(SyncedStoredObject &row, const CommitContext &commit,
                     const std::function<EntityPayload()> &makePayload) const;
    /** The same bookkeeping for a row changed outside a field merge, listing `changed` as given. */
    static void queueUpdate(SyncedStoredObject &row, const QStringList &changed,
                            const CommitContext &commit,
                            const std::function<EntityPayload()> &makePayload);

private:
    EditMerge *m_merge;
    QString m_prefix;
    QStringList m_changed;
};
