#pragma once

#include "features/shop/products/ShopProductRow.h"

#include <QtCore/QObject>

#include <optional>

class ShopRevisionFollower;
class ShopStore;

/** What the product and stock tables share without widgets: a unified placeholder over them. */
struct ShopTableOverlay
{
    QString title;
    QString symbolName;
    QString description;
    /** Empty for none. */
    QString actionTitle;

    friend bool operator==(const ShopTableOverlay &, const ShopTableOverlay &) = default;
};

/**
 * The common state of the product and stock tables: every product with its stock, read once
 * per store revision while shown, the failure of the last read, the sort order and the rows.
 * A failed read empties the table and keeps its message.
 */
class ShopProductPageModel : public QObject
{
    Q_OBJECT

public:
    ShopProductPageModel(ShopStore &store, QObject *parent);
    ~ShopProductPageModel() override;

    ShopStore &store() const { return m_store; }
    void setShown(bool shown);
    void reload();

    const QList<ShopProductStock> &products() const { return m_products; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    /** Filtered and sorted; made again only when products, filter or order change. */
    const QList<ShopProductRow> &rows() const { return m_rows; }
    const QList<ShopProductSortKey> &sortOrder() const { return m_sortOrder; }
    void sortBy(ShopProductSortKey::Key key, Qt::SortOrder direction);
    bool hasProduct(const QUuid &id) const;
    int activeCount() const;

Q_SIGNALS:
    void rowsChanged();

protected:
    virtual QList<ShopProductStock> filtered(const QList<ShopProductStock> &products) const = 0;
    /** The filter changed: the rows are made again. */
    void refilter();

private:
    ShopStore &m_store;
    ShopRevisionFollower *m_follower;
    QList<ShopProductStock> m_products;
    std::optional<QString> m_loadError;
    QList<ShopProductSortKey> m_sortOrder = ShopProductSort::initial();
    QList<ShopProductRow> m_rows;
};
