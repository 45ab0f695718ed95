#pragma once

#include <QtCore/QString>

struct ShopPeriodFigures;
struct ShopStatistics;
struct ShopTopProduct;

/** The texts of the figures above the sales table: tiles, best sellers and stock hints. */
class ShopSalesSummaryTexts
{
public:
    ShopSalesSummaryTexts() = delete;

    struct Tile
    {
        QString title;
        QString value;
        QString note;

        friend bool operator==(const Tile &, const Tile &) = default;
    };

    /** "Umsatz " + label, the revenue or "Summe zu groß", and the number of sales. */
    static Tile revenueTile(const QString &label, const ShopPeriodFigures &figures);
    /** The year's margin, "—" while no line carries a purchase price. */
    static Tile marginTile(const ShopStatistics &statistics);
    /** "1 Verkauf", "3 Verkäufe". */
    static QString salesCount(qint64 count);
    /** "4 Stück" */
    static QString pieces(const ShopTopProduct &product);
    static bool hintsEnabled(const ShopStatistics &statistics);
};
