#pragma once

#include "base/time/CalendarDate.h"
#include "domain/shop/ShopInputError.h"
#include "domain/shop/ShopPaymentMethod.h"
#include "domain/shop/ShopSaleLineDraft.h"
#include "domain/shop/ShopSaleValues.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>
#include <variant>

/** The sale form's content; its id becomes the sale's id, so one draft sells once. */
struct ShopSaleDraft
{
    QUuid id;
    QList<ShopSaleLineDraft> lines;
    std::optional<QUuid> clientID;
    /** Only together with a client. */
    std::optional<QUuid> visitID;
    /** Absent until chosen. */
    std::optional<ShopPaymentMethod> paymentMethod;
    /** The form starts it at the salon's today. */
    CalendarDate saleDate = *CalendarDate::fromDayNumber(0);
    QString note;

    using Validated = std::variant<ShopSaleValues, ShopInputError>;
    /** Lines merged per product, then every problem in one pass, each sentence once. */
    Validated validated(const CalendarDate &today) const;
    /** The running total while the user types; absent when no total can be shown. */
    std::optional<qint64> previewTotal() const;
    /**
     * "Name: nach dem Verkauf -2" for each product whose stock would fall below 0, by name.
     * A product with an unknown (overflowed) stock gets no line.
     */
    QStringList stockWarnings(const QHash<QUuid, std::optional<qint64>> &stock,
                              const QHash<QUuid, QString> &names) const;

    friend bool operator==(const ShopSaleDraft &, const ShopSaleDraft &) = default;
};
