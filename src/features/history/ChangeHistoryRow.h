#pragma once

#include "features/history/ChangeHistoryRowContent.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

/**
 * Draws the rows of the history list: section headers and footers, notes, and one entry per
 * row. Collapsed, an entry shows time and device, the action symbol with title and card name,
 * related cards and the first field's digest, each on one line cut with "…" (the tooltip gives
 * the whole text), so its height does not depend on the width and a long list lays out at once.
 * Expanded, it adds every field, the note, the exact times, the device and "Karte öffnen".
 * A click toggles the entry; a click on "Karte öffnen" hands its id on.
 */
class ChangeHistoryRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using EntryAction = std::function<void(const QString &entryID)>;

    ChangeHistoryRow(QAbstractItemView &view, EntryAction toggle, EntryAction open);

    struct Layout
    {
        QRect time;
        QRect icon;
        QRect what;
        QRect related;
        QRect digest;
        QRect chevron;
        QList<QRect> details;
        QRect openCard;
        int height = 0;
    };
    /** Where the parts of an entry go; `width` wraps the details only. */
    static Layout layout(const ChangeHistoryRowContent &content, bool expanded, const QRect &rect,
                         const QFont &body);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    /** The collapsed height of an entry, from which lines it has; one measure per font. */
    int collapsedHeight(bool related, bool digest, const QFont &body) const;
    int textHeight(const QString &text, bool caption, int width, const QFont &body) const;
    void paintEntry(QPainter *painter, const QStyleOptionViewItem &option, const ChangeHistoryRowContent &content,
                    bool expanded) const;

    QAbstractItemView &m_view;
    EntryAction m_toggle;
    EntryAction m_open;
    mutable QFont m_measuredFont;
    mutable int m_captionHeight = 0;
    mutable int m_bodyHeight = 0;
};
