#pragma once

#include "features/shared/navigation/RevisionFollower.h"

class ShopStore;

/** A RevisionFollower of the shop's store. */
class ShopRevisionFollower : public RevisionFollower
{
    Q_OBJECT

public:
    ShopRevisionFollower(ShopStore &store, QObject *parent);
};
