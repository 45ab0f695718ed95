#pragma once

#include "features/lists/ListRowPainting.h"
#include "features/visits/VisitRowContent.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <QtGui/QStaticText>
#include <QtWidgets/QStyledItemDelegate>

#include <utility>

/**
 * A cell of a visit row: its column's content over the row's colour marking, a bar in the
 * date cell and a tint in the others. It draws the row's content, made once by the table
 * model; section rows are drawn by the table itself. What a cell shows at its width (texts
 * cut to fit, the chips' places) and the symbols are made once and kept, so a paint only draws.
 */
class VisitTableCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /** Between a cell's symbol and its text. */
    static constexpr int symbolGap = 4;

    /** Chips shown before "+N". */
    static int chipLimit();
    /** The room inside a cell, past the reach of its colour marking. */
    static QRect contentRect(const QRect &cell, int column);
    /** The chips of a markers cell: as many as fit its content, at most chipLimit(), then "+N". */
    static ListRowPainting::Chips chipLayout(const QList<AppliedTag> &chips, const QRect &content,
                                            const QFont &body);
    /** The height every row gets. */
    static int rowHeight(const QFont &body);
    /** A line of plain text laid out once, for drawLine. */
    static QStaticText line(const QString &text);
    /**
     * Draws a line already cut to fit rect where drawText would put it, aligned as given, so a
     * paint does not shape the text again.
     */
    static void drawLine(QPainter *painter, const QRect &rect, const QStaticText &line, const QFont &font,
                         const QColor &color, Qt::Alignment alignment, Qt::LayoutDirection direction);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    /** What one cell shows at one width. */
    struct Shown
    {
        int width = -1;
        QString text;
        /** The breed after the pet's name, which takes `split` pixels. */
        QString second;
        /** text and second laid out once for drawing. */
        QStaticText line;
        QStaticText secondLine;
        int split = 0;
        /** Placed in a content rect at 0, 0. */
        ListRowPainting::Chips chips;
    };

    const Shown &shown(const QModelIndex &index, const VisitRowContent &content, const QRect &inner,
                       const QFont &font) const;
    const QPixmap &symbol(const QString &name, const QColor &color, int side, qreal ratio) const;

    mutable QHash<std::pair<const VisitRowContent *, int>, Shown> m_shown;
    mutable quint64 m_shownGeneration = 0;
    mutable QFont m_shownFont;
    /** A symbol as drawn: its name, colour, side and pixel ratio. */
    struct SymbolKey
    {
        QString name;
        QRgb color;
        int side;
        qreal ratio;

        friend bool operator==(const SymbolKey &, const SymbolKey &) = default;
        friend size_t qHash(const SymbolKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.name, key.color, key.side, key.ratio);
        }
    };
    mutable QHash<SymbolKey, QPixmap> m_symbols;
    mutable QFont m_sizeFont;
    /** Per column, for m_sizeFont. */
    mutable QList<QSize> m_sizes;
};
