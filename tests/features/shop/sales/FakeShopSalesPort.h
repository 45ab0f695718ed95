#pragma once

#include "domain/shop/ShopSaleDraft.h"
#include "features/shop/sales/ShopSalesPort.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <exception>
#include <functional>

/**
 * The shop core as the sales screens see it, held in memory. Each operation can be made to
 * throw; a sale is stored like the core stores it (refused twice, merged quantities checked).
 */
class FakeShopSalesPort : public ShopSalesPort
{
public:
    bool open = true;
    QList<ShopProductStock> productList;
    People peopleData;
    QList<ShopSaleFacts> stored;
    QList<ShopSaleDraft> soldDrafts;
    QList<std::pair<QUuid, QString>> voids;

    std::exception_ptr openError;
    std::exception_ptr productsError;
    std::exception_ptr peopleError;
    std::exception_ptr salesError;
    std::exception_ptr saleError;
    std::exception_ptr statisticsError;
    ShopStatistics figures;
    std::exception_ptr sellError;
    std::exception_ptr voidError;

    bool isShopOpen() override;
    QList<ShopProductStock> products() override;
    People people() override;
    QList<ShopSaleFacts> sales() override;
    QList<ShopSaleFacts> salesOfClient(const QUuid &clientID) override;
    QList<ShopSaleFacts> salesOfVisit(const QUuid &visitID) override;
    std::optional<ShopSaleFacts> sale(const QUuid &id) override;
    ShopStatistics statistics(CalendarDate today) override;
    QUuid sell(const ShopSaleDraft &draft, CalendarDate today) override;
    void voidSale(const QUuid &saleID, const QString &note) override;
    std::optional<qint64> previewTotal(const ShopSaleDraft &draft) const override;
    QStringList stockWarnings(const ShopSaleDraft &draft, const QHash<QUuid, std::optional<qint64>> &stock,
                              const QHash<QUuid, QString> &names) const override;

    static ShopProductStock product(const QString &name, qint64 priceCents, qint64 stock, bool active = true);
    /** A completed, fully arrived sale of one line. */
    static ShopSaleFacts facts(const QString &items, qint64 totalCents, std::optional<CalendarDate> date,
                               const QDateTime &createdAt = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()));
    static ShopSaleFacts voided(ShopSaleFacts sale, const QString &reason = {});
};
