#pragma once

#include "domain/shop/ShopInputError.h"
#include "domain/shop/ShopProductValues.h"

#include <QtCore/QString>

#include <variant>

struct ShopProductRecord;

/** The texts of the product form as typed; a new product starts empty and active. */
struct ShopProductDraft
{
    QString name;
    QString brand;
    QString salePrice;
    QString purchasePrice;
    QString minimumStock;
    /** Read only when the product is created. */
    QString openingStock;
    bool isActive = true;
    QString note;

    ShopProductDraft() = default;
    /** The texts the form shows for a stored product; the opening stock stays empty. */
    explicit ShopProductDraft(const ShopProductRecord &record);

    using Validated = std::variant<ShopProductValues, ShopInputError>;
    /** Every problem in one pass, in a fixed order; the opening stock only when `isNew`. */
    Validated validated(bool isNew) const;

    friend bool operator==(const ShopProductDraft &, const ShopProductDraft &) = default;
};
