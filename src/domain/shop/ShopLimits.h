#pragma once

#include <QtCore/QtGlobal>

/** The bounds the shop's forms and writes share. */
struct ShopLimits
{
    /** The most pieces one stock count, goods receipt or correction may name. */
    static constexpr qint64 maximumCount = 100000;
    /** The most pieces of one product in one sale. */
    static constexpr qint64 maximumSaleQuantity = 999;
    static constexpr qsizetype maximumProductsPerSale = 50;
    static constexpr qsizetype maximumNameLength = 200;
    /** Brand and notes; longer texts are refused rather than stored and sent. */
    static constexpr qsizetype maximumTextLength = 2000;
    /** The most a line or a whole sale may come to: ten million euros. */
    static constexpr qint64 maximumSaleCents = 1'000'000'000;
};
