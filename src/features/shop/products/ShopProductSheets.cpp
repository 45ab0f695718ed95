/*
 * Maps a product route to the dialog that serves it, builds the dialog with its form model where
 * it has one, and opens it. Creating and editing share one form, restocking and correcting
 * another; the history sheet reads from the store directly.
 */
#include "features/shop/products/ShopProductSheets.h"

#include "features/shop/products/ShopProductFormModel.h"
#include "features/shop/products/ShopProductFormView.h"
#include "features/shop/products/ShopProductSheet.h"
#include "features/shop/stock/ShopHistorySheet.h"
#include "features/shop/stock/ShopRestockSheet.h"
#include "features/shop/stock/ShopStockFormModel.h"

QDialog *ShopProductSheets::present(const ShopProductSheet &route, ShopStore &store,
                                    const ShopGate &gate, SyncStatusSource &status,
                                    QWidget *parent)
{
    QDialog *sheet = nullptr;
    switch (route.kind) {
    case ShopProductSheet::Kind::Create:
        // The missing product id is what sets creating apart from editing in the form model's
        // arguments.
        sheet = new ShopProductFormView(
            std::make_unique<ShopProductFormModel>(store, gate, std::nullopt), parent);
        break;
    case ShopProductSheet::Kind::Edit:
        sheet = new ShopProductFormView(
            std::make_unique<ShopProductFormModel>(store, gate, route.productID), parent);
        break;
    case ShopProductSheet::Kind::Restock:
    case ShopProductSheet::Kind::Correct:
        sheet = new ShopRestockSheet(
            std::make_unique<ShopStockFormModel>(store, gate, route.productID,
                                                 route.kind == ShopProductSheet::Kind::Restock
                                                     ? ShopStockFormModel::Kind::Restock
                                                     : ShopStockFormModel::Kind::Correction),
            status, parent);
        break;
    case ShopProductSheet::Kind::History:
        sheet = new ShopHistorySheet(store, route.productID, parent);
        break;
    }
    // Each kind above must have set the sheet by now; a new Kind needs its own case, as the
    // pointer starts out null.
    sheet->setObjectName(route.id());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once without waiting for the dialog to close. Since closing deletes the sheet,
    // callers that keep the returned pointer need a guarded one such as QPointer.
    sheet->open();
    return sheet;
}
