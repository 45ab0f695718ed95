#pragma once

#include <QtCore/QObject>

#include <optional>

class ShopStore;

/**
 * When a shop screen reads: once per store revision, only while shown, and once for a burst of
 * commits (a sync pass saves many) rather than once per commit. A screen shown again after a
 * change reads at once.
 */
class ShopRevisionFollower : public QObject
{
    Q_OBJECT

public:
    ShopRevisionFollower(ShopStore &store, QObject *parent);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    /** Call after a good read; a failed read leaves the revision unread so it is tried again. */
    void markRead(qint64 revision) { m_readRevision = revision; }
    void markFailed() { m_readRevision.reset(); }

Q_SIGNALS:
    void readDue();

private:
    void revisionChanged();

    ShopStore &m_store;
    std::optional<qint64> m_readRevision;
    bool m_shown = false;
    bool m_queued = false;
};
