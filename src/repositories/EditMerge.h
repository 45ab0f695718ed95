#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

/**
 * The merge state of one update: the fields that the user changed while someone else changed
 * them to another value underneath, in merge order. Each field compares three states: the
 * form's draft, the baseline the form was loaded with and the row's current state.
 */
class EditMerge
{
public:
    /**
     * Decides one field; true when `toWrite` is to be written. Untouched by the user (draft
     * equals baseline) or already stored: nothing to do. Else written when nobody changed the
     * field since the form loaded (current equals baseline), otherwise `conflictName` is listed
     * as a conflict. `toWrite` and `stored` are the normalised value and the row's value.
     */
    template <typename Form, typename Value>
    bool shouldWrite(const QString &conflictName, const Form &draft, const Form &baseline,
                     const Form &current, const Value &toWrite, const Value &stored)
    {
        if (draft == baseline || toWrite == stored)
            return false;
        if (current == baseline)
            return true;
        m_conflicts.append(conflictName);
        return false;
    }

    const QStringList &conflicts() const { return m_conflicts; }
    /** Throws CRMError::editConflict with the conflicts when there are any. */
    void throwIfConflicting(SyncEntityType entity) const;

private:
    QStringList m_conflicts;
};
