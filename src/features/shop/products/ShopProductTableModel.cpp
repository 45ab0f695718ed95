/*
 * Presents product rows to a table view in one of two column layouts, with text, alignment, colour
 * and font decided per cell. A static column table drives the headers, widths, alignment and sort
 * keys, while data() picks the cell contents by column number. Rows arrive already sorted through
 * setRows(); sort() merely passes the wish on as a signal.
 */
#include "features/shop/products/ShopProductTableModel.h"

#include "domain/values/Money.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shop/stock/ShopStockModel.h"

#include <QtGui/QBrush>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

using namespace Qt::StringLiterals;

namespace {

// A column without a key does not sort; trailing aligns both the header and the cells to the far
// edge.
struct ShopTableColumn
{
    QString title;
    std::optional<ShopProductSortKey::Key> key;
    int minimum;
    int ideal;
    bool trailing;
};

// The position in a list is the column number. data() relies on these positions, so moving or
// inserting a column means changing the numbers there as well.
const QList<ShopTableColumn> &shopTableColumns(ShopProductTableModel::Layout layout)
{
    using Key = ShopProductSortKey::Key;
    static const QList<ShopTableColumn> products{
        {u"Name"_s, Key::Name, 140, 240, false},
        {u"Marke"_s, Key::Brand, 80, 130, false},
        {u"Verkaufspreis"_s, Key::Price, 80, 100, true},
        {u"Bestand"_s, Key::Stock, 56, 70, true},
        {u"Status"_s, std::nullopt, 120, 210, false},
    };
    static const QList<ShopTableColumn> stock{
        {u"Produkt"_s, Key::Name, 160, 280, false},
        {u"Bestand"_s, Key::Stock, 60, 80, true},
        {u"Mindestbestand"_s, std::nullopt, 90, 110, true},
        {u"Hinweis"_s, std::nullopt, 120, 200, false},
    };
    return layout == ShopProductTableModel::Layout::Products ? products : stock;
}

} // namespace

ShopProductTableModel::ShopProductTableModel(Layout layout, QObject *parent)
    : QAbstractTableModel(parent), m_layout(layout)
{
}

void ShopProductTableModel::setRows(const QList<ShopProductRow> &rows)
{
    // The reset invalidates existing indexes, including the view's current one; whoever wants to
    // keep a selection must find the product again with rowOf().
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ShopProductTableModel::rowOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id() == id)
            return int(row);
    }
    return -1;
}

std::optional<ShopProductSortKey::Key> ShopProductTableModel::sortKey(int column) const
{
    const auto &columns = shopTableColumns(m_layout);
    // The range check also covers -1, which Qt uses for no sort column. In the Products layout
    // column 3 gives Stock and column 4 gives none.
    return column >= 0 && column < columns.size() ? columns[column].key : std::nullopt;
}

int ShopProductTableModel::columnOf(ShopProductSortKey::Key key) const
{
    const auto &columns = shopTableColumns(m_layout);
    for (qsizetype column = 0; column < columns.size(); ++column) {
        // An empty key never equals a real one, so columns that do not sort are passed over.
        if (columns[column].key == key)
            return int(column);
    }
    return -1;
}

QPair<int, int> ShopProductTableModel::widths(Layout layout, int column)
{
    // Static, so the layout is passed in; the column must exist in it, as at() does not accept
    // others.
    const ShopTableColumn &entry = shopTableColumns(layout).at(column);
    return {entry.minimum, entry.ideal};
}

int ShopProductTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ShopProductTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shopTableColumns(m_layout).size());
}

QVariant ShopProductTableModel::data(const QModelIndex &index, int role) const
{
    // Also rejects indexes beyond the current rows, so the access to m_rows below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ShopProductStock &item = m_rows[index.row()].item;
    const ShopProductRecord &product = item.product;
    const bool products = m_layout == Layout::Products;
    const int column = index.column();
    const bool isStock = products ? column == 3 : column == 1;
    // An empty brand counts as none, so both cases show the dash and are dimmed.
    const bool hasBrand = product.brand && !product.brand->isEmpty();
    switch (role) {
    case IdRole:
        return product.id;
    case BadgesRole:
        // The last column holds the badges in both layouts: 4 for Products, 3 for Stock. Its
        // display text stays empty.
        return column == columnCount() - 1;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Handled before the layouts part, since the stock looks the same in both. Zero shows as
        // "0"; the dash stands for an absent value.
        if (isStock)
            return item.stock ? QString::number(*item.stock) : u"–"_s;
        if (products) {
            switch (column) {
            case 0:
                return product.name;
            case 1:
                return hasBrand ? *product.brand : u"–"_s;
            case 2:
                return Money::format(product.salePriceCents);
            default:
                return {};
            }
        }
        if (column == 0)
            return product.displayName();
        if (column == 2)
            return product.minimumStock ? QString::number(*product.minimumStock) : u"–"_s;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::AlignVCenter
            | (shopTableColumns(m_layout)[column].trailing ? Qt::AlignTrailing : Qt::AlignLeading));
    case Qt::ForegroundRole: {
        const QPalette palette = QGuiApplication::palette();
        // Tested before the dimming: a stock of -2 turns red, whereas 0 keeps the default colour
        // and an absent one gets the secondary colour.
        if (isStock && item.stock && *item.stock < 0)
            return QBrush(SystemColor::color(SystemColor::Red, SystemColor::isDark(palette)));
        // Dims the name of an inactive product and a missing brand in the Products layout, and a
        // missing minimum stock in the other.
        const bool dimmed = products ? (column == 0 && !product.isActive) || (column == 1 && !hasBrand)
                                     : column == 2 && !product.minimumStock;
        if (isStock && !item.stock)
            return QBrush(SystemColor::secondary(palette));
        if (dimmed)
            return QBrush(SystemColor::secondary(palette));
        return {};
    }
    case Qt::FontRole:
        // Emphasises just the number in the Stock layout, and only for products that have a hint.
        if (!products && isStock && ShopStockModel::hasHint(item)) {
            QFont font = QGuiApplication::font();
            font.setWeight(QFont::DemiBold);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant ShopProductTableModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const ShopTableColumn &column = shopTableColumns(m_layout)[section];
    if (role == Qt::DisplayRole)
        return column.title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter
                                   | (column.trailing ? Qt::AlignTrailing : Qt::AlignLeading));
    return {};
}

Qt::ItemFlags ShopProductTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ShopProductTableModel::sort(int column, Qt::SortOrder order)
{
    // Leaves m_rows untouched; the new order arrives later through setRows(). In the Products
    // layout, column 2 descending emits Price with descending order, while column 4 emits nothing.
    if (const auto key = sortKey(column))
        Q_EMIT sortRequested(*key, order);
}

#include "moc_ShopProductTableModel.cpp"
