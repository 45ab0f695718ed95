#pragma once

#include "domain/lists/PetRowModel.h"
#include "features/lists/ListRowDelegate.h"
#include "features/pets/PetRowContent.h"
#include "features/pets/PetRowListModel.h"

#include <QtCore/QList>
#include <QtCore/QRect>

/**
 * One row of the pet list: the species symbol, the name with breed and the last visit date,
 * species, sex, owner and visit count, the chips of the pet's tags and its owner's flags, and
 * the pet's colour marker as a bar. It draws the row's content, made once per list computation
 * by the list model; the layout follows the view's font.
 */
class PetListRow : public ListRowDelegate<PetListRow, PetRowListModel>
{
    Q_OBJECT

public:
    using ListRowDelegate::ListRowDelegate;

    /** What the row draws for its row model. */
    static PetRowContent content(const PetRowModel &row);
    /** "Ohne Namen · 1 Besuch", "Bello Meier · 0 Besuche". */
    static QString ownerLine(const QString &ownerName, int visitCount);

    /** Where the parts of a row go inside the item rectangle, for painting and pointing. */
    struct Layout
    {
        /** The colour marking and the selection. */
        QRect marking;
        QRect icon;
        QRect title;
        QRect date;
        QRect detail;
        /** The visible chips, then the "+N" button when some do not show. */
        QList<QRect> chips;
        QRect overflow;
    };
    static Layout layout(const PetRowContent &content, const QRect &item, const QFont &body);
    static int height(const PetRowContent &content, const QFont &body);
    /** The same height from the row model, without making its content. */
    static int rowHeight(const PetRowModel &row, const QFont &body);
    /** The same height from whether the row has chips. */
    static int shapeHeight(bool chips, const QFont &body);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
