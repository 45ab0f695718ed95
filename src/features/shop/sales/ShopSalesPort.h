#pragma once

#include "base/time/CalendarDate.h"
#include "domain/shop/ShopChoices.h"
#include "domain/shop/ShopProductStock.h"
#include "domain/shop/ShopStatistics.h"
#include "features/shop/sales/ShopSaleFacts.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

struct ShopSaleDraft;

/**
 * What the sales screens use of the shop core, bound to one screen's gate. Reads and writes
 * throw the repository's errors; the writes check the gate, validate and commit themselves, so
 * the screens never repeat those checks.
 */
class ShopSalesPort
{
public:
    /** The clients and visits the screens name, from one read of the dataset. */
    struct People
    {
        /** In name order. */
        QList<ShopClientChoice> clients;
        /** Newest first per client. */
        QHash<QUuid, QList<ShopVisitChoice>> visitsByClient;
        /** Display names, "Ohne Namen" for a blank one. */
        QHash<QUuid, QString> clientNames;
        /** Date, pet and service of every visit. */
        QHash<QUuid, QString> visitLabels;
    };

    virtual ~ShopSalesPort() = default;

    virtual bool isShopOpen() = 0;
    /** Every product with its stock, inactive ones too, in name order. */
    virtual QList<ShopProductStock> products() = 0;
    virtual People people() = 0;
    /** Newest first. */
    virtual QList<ShopSaleFacts> sales() = 0;
    virtual QList<ShopSaleFacts> salesOfClient(const QUuid &clientID) = 0;
    virtual QList<ShopSaleFacts> salesOfVisit(const QUuid &visitID) = 0;
    virtual std::optional<ShopSaleFacts> sale(const QUuid &id) = 0;
    /** The figures of the salon's day `today`. */
    virtual ShopStatistics statistics(CalendarDate today) = 0;

    /** The sale's id (the draft's). */
    virtual QUuid sell(const ShopSaleDraft &draft, CalendarDate today) = 0;
    virtual void voidSale(const QUuid &saleID, const QString &note) = 0;

    /** The running total of the draft's lines; none when it cannot be shown. */
    virtual std::optional<qint64> previewTotal(const ShopSaleDraft &draft) const = 0;
    /** One German line per product whose stock would fall below 0. */
    virtual QStringList stockWarnings(const ShopSaleDraft &draft,
                                      const QHash<QUuid, std::optional<qint64>> &stock,
                                      const QHash<QUuid, QString> &names) const = 0;
};
