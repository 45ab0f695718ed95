#pragma once

#include "features/sync/SyncConflictsListModel.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QUuid>
#include <QtWidgets/QStyledItemDelegate>

#include <functional>
#include <optional>

class QAbstractItemView;
class QFontMetrics;

/**
 * Draws one conflict: the header, the grid of fields with both values on one line each (cut
 * with "…"), the two buttons and the footer; or one failed operation: its record, change and
 * error as lines of the same kind, "Erneut senden" and "Verwerfen". The buttons are drawn, not
 * widgets, so that a long list opens at once; a click on one hands the row's id and the choice on.
 */
class SyncConflictDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    /** The buttons of a conflict, then those of a failed operation. */
    enum class Action { KeepLocal, TakeServer, Retry, Discard };
    /** `id` is the conflict's or the failed operation's. */
    using Choose = std::function<void(const QUuid &id, Action action)>;

    struct Parts
    {
        QRect header;
        QRect card;
        /** A conflict: three per grid row, the heading row first. A failed operation: two per line. */
        QList<QRect> cells;
        /** "Lokale Fassung behalten" or "Erneut senden". */
        QRect leftButton;
        /** "Serverfassung übernehmen" or "Verwerfen". */
        QRect rightButton;
        QRect footer;
        int height = 0;
    };

    SyncConflictDelegate(QAbstractItemView &view, Choose choose);

    static QString keepLocalTitle();
    static QString takeServerTitle();
    static QString retryTitle();
    static QString discardTitle();
    static QStringList gridHeadings();

    /** Where the parts of the row go inside `rect`; the footer's height is measured once per width. */
    Parts layout(const SyncConflictsListModel::Row &row, const QRect &rect, const QFont &body) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct Pressed
    {
        QUuid id;
        Action action;
    };

    std::optional<Action> buttonAt(const SyncConflictsListModel::Row &row, const QRect &rect,
                                   const QFont &font, QPoint point) const;
    void drawButton(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                    const QString &text, bool enabled, bool pressed) const;
    QSize buttonSize(const QFont &font, const QString &text) const;
    int footerHeight(const SyncConflictsListModel::Row &row, int width, const QFont &body) const;

    QAbstractItemView &m_view;
    Choose m_choose;
    std::optional<Pressed> m_pressed;
    /**
     * The footer texts of one kind differ only in the date, so one measure per width serves
     * all rows of that kind: conflicts first, failed operations second.
     */
    mutable std::optional<std::pair<int, int>> m_footerHeight[2];
};
