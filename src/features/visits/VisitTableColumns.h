#pragma once

#include "domain/lists/VisitRowModel.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QFont;

/** One column of the visit table as it is declared: what it sorts by, its title and widths. */
struct VisitTableColumn
{
    VisitColumn column;
    QString title;
    /** The column's name in the layout; never shown. */
    QString id;
    /**
     * How many average characters a text column keeps while the others can still give way, a
     * short name; the date, the amounts and the payment keep their whole text instead.
     */
    int keptCharacters;
    /** The least a column gets when room is short; the date and the amounts keep their text. */
    int minimumWidth;
    int idealWidth;
    Qt::Alignment alignment;
};

/** The nine columns of the visit table, in their default order: the model's column numbers. */
class VisitTableColumns
{
public:
    VisitTableColumns() = delete;

    static constexpr int count = 9;

    /** In the default order; the position is the column's number. */
    static const QList<VisitTableColumn> &all();
    static const VisitTableColumn &at(int number);
    static int numberOf(VisitColumn column);
    /**
     * A width of the table above in pixels for the font: the widths suit a font in which
     * "Ohne Datum" fits the date column's ideal width, and grow with a wider one.
     */
    static int scaled(int width, const QFont &font);

    /** The date and the amounts always show their whole text: they size to it. */
    static bool sizesToContent(VisitColumn column);

    /** What fitting knows of one column: minimum <= kept <= ideal. */
    struct Fit
    {
        /** The least it gets; past every column's minimum the table scrolls. */
        int minimum = 0;
        /** What it keeps while the others can still give way: a short name, a whole label, its title. */
        int kept = 0;
        int ideal = 0;
        bool hidden = false;
        /** Dragged wider than it would be by the user: it gives way only once the others cannot. */
        bool widened = false;
        /** Nothing to show in the rows looked at: it grows not, and gives way first. */
        bool empty = false;
        /** Where an empty column gives way to, below its minimum: room for a letter of its title and "…". */
        int stub = 0;
    };
    /**
     * Widths by column number that fill `available`: each column its ideal, pet, owner and
     * service sharing what is left over. When that is too wide, empty columns give way first,
     * down to their stubs; then the columns give way in proportion
     * to the room between their ideal and what they keep, widened ones last; then, all alike,
     * down to their minimums. Past the minimums the widths add up to more than `available` and
     * the table scrolls; the pet then keeps what it keeps.
     */
    static QList<int> fitted(const QList<Fit> &columns, int available);
};
