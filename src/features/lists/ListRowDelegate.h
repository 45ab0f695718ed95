#pragma once

#include "features/lists/ListRowPainting.h"

#include <QtGui/QHelpEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyledItemDelegate>

#include <optional>

/**
 * What every drawn list row does beside painting: its height from the model's kept heights,
 * the help of its date and chips, and the "+N" chip's click. Row is the delegate itself, whose
 * static layout() places the parts with at least date, chips and overflow; RowModel is the list
 * model that keeps the rows' contents and heights.
 */
template <typename Row, typename RowModel>
class ListRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /** The help of the date. */
    static QString lastVisitHelp() { return QStringLiteral("Letzter Besuch"); }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const std::optional<int> height = RowModel::heightOf(index, option.font);
        if (!height)
            return {};
        // The view gives every row its full width; this is only the least it asks for.
        return {160, *height};
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        const auto *content = RowModel::contentOf(index);
        if (!content || event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const auto parts = Row::layout(*content, option.rect, option.font);
        const QString help = parts.date.contains(event->pos())
            ? lastVisitHelp()
            : ListRowPainting::chipHelp(content->chips, {parts.chips, parts.overflow}, event->pos());
        return ListRowPainting::showHelp(event, view, help);
    }

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const auto *content = RowModel::contentOf(index);
        const std::optional<QPoint> click = content ? ListRowPainting::leftRelease(event) : std::nullopt;
        if (click) {
            const auto parts = Row::layout(*content, option.rect, option.font);
            if (ListRowPainting::clickOverflow(content->chips, {parts.chips, parts.overflow}, *click,
                                               qobject_cast<QAbstractItemView *>(parent())))
                return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
};
