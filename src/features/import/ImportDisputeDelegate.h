#pragma once

#include <QtWidgets/QStyledItemDelegate>

/**
 * Draws the dispute list: a heading per kind, and per dispute its title, its detail lines and
 * the picker "Entscheidung" showing the chosen option. Lines wrap at the view's width, so a
 * row grows rather than losing the end of a line; the picker goes under its label where the
 * row is too narrow for both, and its entry wraps inside it. The view must lay its rows out
 * anew when its width changes.
 */
class ImportDisputeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /** The height of the row at that width; the list is measured with it before it has the width. */
    static int rowHeight(const QModelIndex &index, int rowWidth, const QFont &font);
    /** Where the picker of a dispute's row lies inside `rowRect`; empty for a heading. */
    static QRect pickerRect(const QRect &rowRect, const QModelIndex &index, const QFont &font);
    /** Where the picker's entry is written inside `rowRect`, wrapped; empty for a heading. */
    static QRect pickerTextRect(const QRect &rowRect, const QModelIndex &index, const QFont &font);
    /** The row as plain text: title, details and the chosen option. */
    static QString plainText(const QModelIndex &index);
    /** "Wird gespeichert …", beside a pick that is being stored. */
    static QString pendingText();

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
