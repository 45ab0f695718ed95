#pragma once

#include <QtCore/QObject>

#include <functional>
#include <optional>

/**
 * When a screen reads: once per store revision, only while shown, and once for a burst of
 * commits (a sync pass saves many) rather than once per commit. A screen shown again after a
 * change reads at once.
 */
class RevisionFollower : public QObject
{
    Q_OBJECT

public:
    using Revision = std::function<qint64()>;

    RevisionFollower(Revision revision, QObject *parent);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    /** Call after a good read; a failed read leaves the revision unread so it is tried again. */
    void markRead(qint64 revision) { m_readRevision = revision; }
    void markFailed() { m_readRevision.reset(); }
    bool isStale() const { return m_readRevision != m_revision(); }

    /** Connected to the store's signal of a raised revision. */
    void revisionChanged();

Q_SIGNALS:
    void readDue();

private:
    Revision m_revision;
    std::optional<qint64> m_readRevision;
    bool m_shown = false;
    bool m_queued = false;
};
