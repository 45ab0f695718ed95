#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

/** The tabs of the shop section, in the order of their segments. */
enum class ShopTab { Products, Sale, Sales, Stock };

/** Raw values, segment labels and the order of the shop's tabs. */
class ShopTabs
{
public:
    ShopTabs() = delete;

    static QList<ShopTab> allCases();
    /** "products", "sale", "sales", "stock". */
    static QString rawValue(ShopTab tab);
    /** Exact raw values only; any other text gives no tab. */
    static std::optional<ShopTab> fromRawValue(QStringView text);
    /** "Produkte", "Verkauf", "Verkäufe", "Bestand". */
    static QString label(ShopTab tab);
};
