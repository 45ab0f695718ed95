#pragma once

#include "features/shop/products/ShopProductRow.h"

#include <QtCore/QAbstractTableModel>

#include <optional>

/**
 * The rows of the product or the stock table for a QTableView. The rows come sorted from the
 * page model; a click on a sortable header asks it to sort (sortRequested), so the sort with
 * its several keys stays in one place.
 */
class ShopProductTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Layout { Products, Stock };
    enum Role {
        IdRole = Qt::UserRole + 1,
        /** True for the column of status badges. */
        BadgesRole,
    };

    explicit ShopProductTableModel(Layout layout, QObject *parent = nullptr);

    Layout layout() const { return m_layout; }
    void setRows(const QList<ShopProductRow> &rows);
    const QList<ShopProductRow> &rows() const { return m_rows; }
    /** The row of a product, or -1. */
    int rowOf(const QUuid &id) const;

    /** The key a column sorts by; none for the columns that do not sort. */
    std::optional<ShopProductSortKey::Key> sortKey(int column) const;
    /** The column showing a key, or -1. */
    int columnOf(ShopProductSortKey::Key key) const;
    /** The column's minimum and ideal width in points. */
    static QPair<int, int> widths(Layout layout, int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override;

Q_SIGNALS:
    void sortRequested(ShopProductSortKey::Key key, Qt::SortOrder order);

private:
    Layout m_layout;
    QList<ShopProductRow> m_rows;
};
