#pragma once

#include "domain/intake/IntakeOverview.h"
#include "features/intake/IntakeRowContent.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QStyledItemDelegate>

/**
 * One row of the intake list in three lines: the booking's title (with "Wartet auf
 * Übertragung" while a decision is on its way), who booked for which animal, and the badges of
 * its state and of what asks for attention, wrapped to the row's width. It draws the content
 * the list model keeps per row; heights follow the view's font and width.
 */
class IntakeRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QString waitingText();
    static QString waitingSymbol();

    /** What the row draws for its item. */
    static IntakeRowContent content(const IntakeListItem &item);
    /** The badges in their order, each only under its condition. */
    static QList<IntakeRowContent::Badge> badges(const IntakeListItem &item);
    /** "1 Vorschlag", "2 Vorschläge". */
    static QString suggestionText(qsizetype count);
    /** Client name, pet name and species label, those present, joined by " · ". */
    static QString namesLine(const IntakeListItem &item);

    /** Where the parts of a row go inside the item rectangle. */
    struct Layout
    {
        QRect marking;
        QRect title;
        QRect waiting;
        QRect names;
        QList<QRect> badges;
    };
    static Layout layout(const IntakeRowContent &content, const QRect &item, const QFont &body);
    /** The row's height for a width, without making its content. */
    static int height(const IntakeListItem &item, int width, const QFont &body);
    /** The height with every badge on one line. */
    static int singleLineHeight(const IntakeListItem &item, const QFont &body);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
