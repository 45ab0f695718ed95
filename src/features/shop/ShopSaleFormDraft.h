#pragma once

#include "base/time/CalendarDate.h"
#include "domain/shop/ShopPaymentMethod.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** The sale form's content as typed; its id becomes the sale's, so one draft sells once. */
struct ShopSaleFormDraft
{
    struct Line
    {
        QUuid id;
        std::optional<QUuid> productID;
        qint64 quantity = 1;
        QString unitPrice;

        static Line fresh();

        friend bool operator==(const Line &, const Line &) = default;
    };

    QUuid id;
    QList<Line> lines;
    std::optional<QUuid> clientID;
    std::optional<QUuid> visitID;
    std::optional<ShopPaymentMethod> paymentMethod;
    CalendarDate saleDate;
    QString note;

    /** A new id, one empty line, nothing chosen, dated `today`. */
    static ShopSaleFormDraft fresh(CalendarDate today);

    /** Some line has a product; a client, payment, date or note alone do not count. */
    bool hasInput() const;
    const Line *line(const QUuid &lineID) const;
    Line *line(const QUuid &lineID);

    friend bool operator==(const ShopSaleFormDraft &, const ShopSaleFormDraft &) = default;
};
