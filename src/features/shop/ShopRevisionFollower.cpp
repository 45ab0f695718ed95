#include "features/shop/ShopRevisionFollower.h"

#include "features/shop/ShopStore.h"

#include <utility>

ShopRevisionFollower::ShopRevisionFollower(ShopStore &store, QObject *parent)
    : QObject(parent), m_store(store)
{
    connect(&store, &ShopStore::revisionChanged, this, &ShopRevisionFollower::revisionChanged);
}

void ShopRevisionFollower::setShown(bool shown)
{
    m_shown = shown;
    if (shown && m_readRevision != m_store.revision())
        Q_EMIT readDue();
}

void ShopRevisionFollower::revisionChanged()
{
    if (!m_shown || std::exchange(m_queued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_queued = false;
            if (m_shown && m_readRevision != m_store.revision())
                Q_EMIT readDue();
        },
        Qt::QueuedConnection);
}
