#pragma once

#include "domain/lists/ClientListIndex.h"
#include "domain/lists/ClientRowModel.h"
#include "features/clients/ClientRowContent.h"
#include "features/clients/ClientRowListModel.h"
#include "features/lists/ListRowDelegate.h"

#include <QtCore/QList>
#include <QtCore/QRect>

/**
 * One row of the client list: the name with place and last visit date, the first pets (a run
 * of same-named pets is never cut), how many more there are, the group and flag chips, and
 * the colour marker as a bar. It draws the row's content, made once per list computation by
 * the list model; the layout follows the view's font.
 */
class ClientRow : public ListRowDelegate<ClientRow, ClientRowListModel>
{
    Q_OBJECT

public:
    using ListRowDelegate::ListRowDelegate;

    /** What the row draws for its row model. */
    static ClientRowContent content(const ClientRowModel &row);
    /**
     * How many pet lines show: all of three or fewer, else three and as many more as continue
     * a run of the same name (case and inner whitespace ignored).
     */
    static int visibleCount(const QList<ClientRowPet> &pets);
    /** "Bello · Pudel"; "Mia" then dimmed " · Katze"; "Rex" then dimmed " · Hund · Nr. 1A2B". */
    static ClientPetLine petLine(const ClientRowPet &pet);
    /** The pet in the "Neuer Besuch" submenu: name · breed or species, and the reference. */
    static QString menuLabel(const ClientRowPet &pet);
    /** "+1 weiteres Tier", "+4 weitere Tiere". */
    static QString morePetsText(qsizetype hidden);

    /** Where the parts of a row go inside the item rectangle, for painting and pointing. */
    struct Layout
    {
        /** The colour marking and the selection. */
        QRect marking;
        QRect name;
        QRect city;
        QRect date;
        QList<QRect> petIcons;
        QList<QRect> petLines;
        QRect morePets;
        /** The visible chips, then the "+N" button when some do not show. */
        QList<QRect> chips;
        QRect overflow;
    };
    static Layout layout(const ClientRowContent &content, const QRect &item, const QFont &body);
    static int height(const ClientRowContent &content, const QFont &body);
    /** The same height from the row model, without making its content. */
    static int rowHeight(const ClientRowModel &row, const QFont &body);
    /** The same height from the row's shape; none for more than three pets, whose names decide. */
    static std::optional<int> shapeHeight(const ClientListIndex::RowShape &shape, const QFont &body);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
