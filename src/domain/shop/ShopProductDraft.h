#pragma once

#include <QtCore/QString>

struct ShopProductRecord;

/** The product form's fields as typed; a new product starts empty and active. */
struct ShopProductDraft
{
    QString name;
    QString brand;
    QString salePrice;
    QString purchasePrice;
    QString minimumStock;
    QString openingStock;
    bool isActive = true;
    QString note;

    ShopProductDraft() = default;
    /** The texts the form shows for a stored product; the opening stock stays empty. */
    explicit ShopProductDraft(const ShopProductRecord &record);

    friend bool operator==(const ShopProductDraft &, const ShopProductDraft &) = default;
};
