#pragma once

#include "domain/shop/ShopGate.h"

class QDialog;
class QWidget;
class ShopStore;
class SyncStatusSource;
struct ShopProductSheet;

/** Opens the sheet of a product-side route over a table: the forms and the stock history. */
class ShopProductSheets
{
public:
    ShopProductSheets() = delete;

    /**
     * A new sheet over a new model for the route, opened window-modal with open(); it deletes
     * itself when closed. The table follows a save through the store's revision.
     */
    static QDialog *present(const ShopProductSheet &route, ShopStore &store, const ShopGate &gate,
                            SyncStatusSource &status, QWidget *parent);
};
