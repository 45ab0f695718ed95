/*
 * Compares the last read revision with the current one and asks for a read through readDue,
 * directly on showing and through the event queue on changes.
 */
#include "features/shared/navigation/RevisionFollower.h"

#include <utility>

RevisionFollower::RevisionFollower(Revision revision, QObject *parent)
    : QObject(parent), m_revision(std::move(revision))
{
}

void RevisionFollower::setShown(bool shown)
{
    m_shown = shown;
    if (shown && isStale())
        Q_EMIT readDue();
}

void RevisionFollower::revisionChanged()
{
    if (!m_shown || std::exchange(m_queued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the signal, so a revision raised during the read can queue another
            // check.
            m_queued = false;
            if (m_shown && isStale())
                Q_EMIT readDue();
        },
        Qt::QueuedConnection);
}

#include "moc_RevisionFollower.cpp"
