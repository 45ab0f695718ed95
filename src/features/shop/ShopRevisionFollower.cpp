/*
 * Lets the shared follower read the shop store's revision through a callback that holds a
 * reference, so the store must outlive it.
 */
#include "features/shop/ShopRevisionFollower.h"

#include "features/shop/ShopStore.h"

ShopRevisionFollower::ShopRevisionFollower(ShopStore &store, QObject *parent)
    : RevisionFollower([&store] { return store.revision(); }, parent)
{
    connect(&store, &ShopStore::revisionChanged, this, &ShopRevisionFollower::revisionChanged);
}

#include "moc_ShopRevisionFollower.cpp"
