#pragma once

#include "base/json/JSONValue.h"

#include <QtCore/QUuid>

class ShopProductMO;
class ShopSaleMO;
class StoreContext;

// Shop rows and snapshots for the writers the ledger reaches while the shop is out of sync.

ShopProductMO *addShopProduct(StoreContext &context);
/** A cash sale of one line, without client or visit. */
ShopSaleMO *addShopSale(StoreContext &context);
JSONValue saleLineSnapshot(const QUuid &saleID, const QUuid &productID);
JSONValue movementSnapshot(const QUuid &productID);
