/*
 * Maps the shop's tabs to raw texts and German labels, and finds a tab by comparing a text with
 * the raw value of each listed tab. A new tab needs an entry in allCases as well as in both
 * switches, or fromRawValue cannot return it.
 */
#include "features/shop/ShopTab.h"

using namespace Qt::StringLiterals;

QList<ShopTab> ShopTabs::allCases()
{
    return {ShopTab::Products, ShopTab::Sale, ShopTab::Sales, ShopTab::Stock};
}

QString ShopTabs::rawValue(ShopTab tab)
{
    switch (tab) {
    case ShopTab::Products:
        return u"products"_s;
    case ShopTab::Sale:
        return u"sale"_s;
    case ShopTab::Sales:
        return u"sales"_s;
    case ShopTab::Stock:
        return u"stock"_s;
    }
    return {};
}

std::optional<ShopTab> ShopTabs::fromRawValue(QStringView text)
{
    for (const ShopTab tab : allCases()) {
        if (text == rawValue(tab))
            return tab;
    }
    return std::nullopt;
}

QString ShopTabs::label(ShopTab tab)
{
    switch (tab) {
    case ShopTab::Products:
        return u"Produkte"_s;
    case ShopTab::Sale:
        return u"Verkauf"_s;
    case ShopTab::Sales:
        return u"Verkäufe"_s;
    case ShopTab::Stock:
        return u"Bestand"_s;
    }
    return {};
}
