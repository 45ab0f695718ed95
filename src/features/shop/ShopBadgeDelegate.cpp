/*
 * Paints a cell as a row of badges when its model is a ShopProductTableModel and BadgesRole is
 * true for it; the base class paints the others. The cell is first painted without text, then
 * StatusBadge draws the badges from left to right.
 */
#include "features/shop/ShopBadgeDelegate.h"

#include "features/shared/widgets/StatusBadge.h"
#include "features/shop/products/ShopProductTableModel.h"
#include "features/shop/stock/ShopStockBadges.h"

#include <QtGui/QPainter>

namespace {

constexpr int shopBadgeSpacing = 4;
constexpr int shopBadgeInset = 6;

} // namespace

void ShopBadgeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // The index's row is used directly in rows() below, so an index of a proxy model fails this
    // cast and is painted as usual.
    const auto *model = qobject_cast<const ShopProductTableModel *>(index.model());
    if (!model || !index.data(ShopProductTableModel::BadgesRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background and selection as for any cell, then the badges over it.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    // With the real index the base class would read the cell's data again and bring back the text
    // just cleared.
    QStyledItemDelegate::paint(painter, background, QModelIndex());
    const bool showActive = model->layout() == ShopProductTableModel::Layout::Products;
    int x = option.rect.left() + shopBadgeInset;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (const ShopStockBadges::Badge &badge :
         ShopStockBadges::badges(model->rows()[index.row()].item, showActive)) {
        const QSize size = StatusBadge::sizeFor(badge.text, option.font);
        const QRect rect(x, option.rect.center().y() - size.height() / 2, size.width(),
                         size.height());
        StatusBadge::paint(*painter, rect, badge.text, badge.tone,
                           statusToneColor(badge.tone, option.palette), option.font);
        // In a cell starting at 100, a badge 40 wide begins at 106 and the next one at 106 + 40 +
        // 4 = 150.
        x += size.width() + shopBadgeSpacing;
    }
    painter->restore();
}

#include "moc_ShopBadgeDelegate.cpp"
