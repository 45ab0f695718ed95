#pragma once

#include <QtWidgets/QStyledItemDelegate>

/**
 * Draws the dispute list: a heading per kind, and per dispute its title, one line per detail
 * and the picker "Entscheidung" showing the chosen option. Detail lines are cut at the list's
 * width (the whole text is in the tooltip), so a row's height follows from its number of
 * lines alone and a long list is measured without laying out text.
 */
class ImportDisputeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /** Where the picker of a dispute's row lies inside `rowRect`; empty for a heading. */
    static QRect pickerRect(const QRect &rowRect, const QModelIndex &index, const QFont &font);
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
