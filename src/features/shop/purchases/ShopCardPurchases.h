#pragma once

#include "features/shop/sales/ShopSaleFacts.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class ShopSalesPort;

/**
 * The shop purchases a client or visit card shows. A closed shop shows none; a failed read shows
 * its note in the section instead of hiding it, so it never looks like "no purchases".
 */
struct ShopCardPurchases
{
    /** Newest first. */
    QList<ShopSaleFacts> sales;
    std::optional<QString> loadError;

    /** The client card lists this many rows; the rest are behind "Alle (…)". */
    static constexpr int clientRowLimit = 5;

    /** With a client id the client's purchases, else with a visit id the visit's. Never throws. */
    static ShopCardPurchases load(ShopSalesPort &port, const std::optional<QUuid> &clientID,
                                  const std::optional<QUuid> &visitID);

    bool showsSection() const { return !sales.isEmpty() || loadError.has_value(); }

    /** "Summe abgeschlossen: 20,00 € · 1 storniert" over every sale given. */
    static QString footer(const QList<ShopSaleFacts> &sales);
    /** "Alle (6)"; empty when the card lists every sale. */
    static QString showAllTitle(qsizetype count);
    /** The items of the sale's day, "–" before its lines have arrived. */
    static QString itemsLine(const ShopSaleFacts &sale);
    /** A completed sale that has fully arrived needs no badge. */
    static bool showsBadge(const ShopSaleFacts &sale);

    static QString loadErrorText();

    friend bool operator==(const ShopCardPurchases &, const ShopCardPurchases &) = default;
};
