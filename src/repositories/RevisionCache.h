#pragma once

#include <QtCore/QtGlobal>

#include <optional>
#include <utility>

/**
 * A value read from the store, kept for one revision of the repository. Between commits the
 * store is clean and only a saving commit changes it, so a value read at one revision stays
 * right until the revision moves on. A value that depends on a few entities only may be kept
 * by the sum of their StoreContext::changeStamp()s instead, which moves with fewer commits.
 */
template <typename T>
class RevisionCache
{
public:
    /**
     * The value kept for `revision`, or the one `read()` gives. A store holding unsaved
     * changes (inside a commit) is read afresh and nothing is kept from it.
     */
    template <typename Read>
    T get(qint64 revision, bool storeIsClean, Read &&read)
    {
        if (!storeIsClean)
            return read();
        if (!m_value || m_revision != revision) {
            m_value.reset();
            m_value.emplace(read());
            m_revision = revision;
        }
        return *m_value;
    }

    void clear() { m_value.reset(); }

private:
    qint64 m_revision = 0;
    std::optional<T> m_value;
};
