/*
 * Hands out the field names of products, sales, sale lines and stock movements as constants built
 * on first use and shared by reference. The names are written out by hand, so a new payload key
 * has to be added here as well.
 */
#include "sync/fields/ShopFieldNames.h"

using namespace Qt::StringLiterals;

const QStringList &ShopFieldNames::productAll()
{
    static const QStringList names{
        u"id"_s,   u"name"_s,         u"brand"_s,     u"salePriceCents"_s, u"purchasePriceCents"_s, u"minimumStock"_s,
        u"isActive"_s, u"note"_s, u"isDemoRecord"_s, u"createdAt"_s, u"updatedAt"_s};
    return names;
}

const QStringList &ShopFieldNames::saleAll()
{
    static const QStringList names{
        u"id"_s,   u"saleDate"_s, u"status"_s,   u"paymentMethod"_s, u"clientID"_s,     u"visitID"_s,    u"totalCents"_s,
        u"lineCount"_s, u"note"_s, u"voidedAt"_s, u"voidNote"_s, u"isDemoRecord"_s, u"createdAt"_s, u"updatedAt"_s};
    return names;
}

const QStringList &ShopFieldNames::lineAll()
{
    // Name and purchase price appear as snapshots beside the productID, separate from the
    // product's own fields.
    static const QStringList names{
        u"id"_s,       u"saleID"_s,         u"productID"_s,      u"productNameSnapshot"_s,
        u"quantity"_s, u"unitPriceCents"_s, u"lineTotalCents"_s, u"purchasePriceCentsSnapshot"_s,
        u"sortIndex"_s, u"isDemoRecord"_s,  u"createdAt"_s,      u"updatedAt"_s};
    return names;
}

const QStringList &ShopFieldNames::movementAll()
{
    static const QStringList names{
        u"id"_s,     u"productID"_s, u"occurredAt"_s, u"deltaQuantity"_s, u"reason"_s,
        u"saleID"_s, u"note"_s,      u"isDemoRecord"_s, u"createdAt"_s,   u"updatedAt"_s};
    return names;
}

const QStringList &ShopFieldNames::saleVoid()
{
    // A subset of saleAll without total or line count, so a void marks the sale and does not list
    // its amounts as changed.
    static const QStringList names{u"status"_s, u"voidNote"_s, u"voidedAt"_s};
    return names;
}

const QSet<QString> &ShopFieldNames::productUpdatable()
{
    // productAll without id, demo mark and the two timestamps.
    static const QSet<QString> names{u"name"_s,         u"brand"_s,    u"salePriceCents"_s, u"purchasePriceCents"_s,
                                     u"minimumStock"_s, u"isActive"_s, u"note"_s};
    return names;
}
