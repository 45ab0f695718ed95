#pragma once

#include "RepositoryStore.h"

#include "domain/shop/ShopGate.h"
#include "domain/shop/ShopProductDraft.h"
#include "domain/shop/ShopSaleDraft.h"

#include <gtest/gtest.h>

class ShopProductMO;
class ShopSaleMO;
class ShopSaleLineMO;
class ShopStockMovementMO;

/** A development store whose shop is open, with helpers for shop rows written directly. */
class ShopFixture : public testing::Test
{
protected:
    static ShopGate openGate() { return {StoreEnvironment::Development, std::nullopt, true}; }
    static ShopProductDraft productDraft(const QString &name, const QString &price = QStringLiteral("12,50"));

    StoreContext &context() { return store.context(); }
    CRMRepository &repository() { return store.repository; }

    /** Through the repository; the new product's id. */
    QUuid createProduct(const QString &name, const QString &opening = {},
                        const QString &purchase = {});
    /** A sale draft of today paid cash, one line per (product, quantity) at 2,00 €. */
    ShopSaleDraft saleDraft(const QList<std::pair<QUuid, qint64>> &lines) const;
    CalendarDate today() const { return *CalendarDate::fromYearMonthDay(2026, 3, 14); }

    // Rows written straight into the store, unsaved.
    ShopProductMO *addShopProduct(const QString &name);
    ShopSaleMO *addShopSale(qint64 lineCount, const QString &status = QStringLiteral("completed"));
    ShopSaleLineMO *addShopLine(const ShopSaleMO &sale, const QUuid &productID, qint64 quantity,
                                qint64 sortIndex);
    ShopStockMovementMO *addShopMovement(const QUuid &productID, qint64 delta, const QString &reason,
                                         const std::optional<QUuid> &saleID = std::nullopt);

    RepositoryStore store;
};
