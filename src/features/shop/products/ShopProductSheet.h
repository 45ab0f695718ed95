#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

/** Which sheet of the product side is open, for which product. */
struct ShopProductSheet
{
    enum class Kind { Edit, Restock, Correct, History, Create };

    Kind kind = Kind::Create;
    /** Null for Create. */
    QUuid productID;

    static ShopProductSheet edit(const QUuid &id) { return {Kind::Edit, id}; }
    static ShopProductSheet restock(const QUuid &id) { return {Kind::Restock, id}; }
    static ShopProductSheet correct(const QUuid &id) { return {Kind::Correct, id}; }
    static ShopProductSheet history(const QUuid &id) { return {Kind::History, id}; }
    static ShopProductSheet create() { return {Kind::Create, {}}; }

    /** "edit-", "restock-", "correct-" or "history-" and the upper-case id; "create". */
    QString id() const;

    friend bool operator==(const ShopProductSheet &, const ShopProductSheet &) = default;
};
