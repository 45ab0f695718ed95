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
 * with "…"), the two buttons and the footer. The buttons are drawn, not widgets, so that a
 * long list opens at once; a click on one hands the conflict's id and the choice on.
 */
class SyncConflictDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    /** keepLocal: "Lokale Fassung behalten", else "Serverfassung übernehmen". */
    using Choose = std::function<void(const QUuid &conflictID, bool keepLocal)>;

    struct Parts
    {
        QRect header;
        QRect card;
        /** Three per grid row, the heading row first. */
        QList<QRect> cells;
        QRect keepLocal;
        QRect takeServer;
        QRect footer;
        int height = 0;
    };

    SyncConflictDelegate(QAbstractItemView &view, Choose choose);

    static QString keepLocalTitle();
    static QString takeServerTitle();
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
    enum class Button { KeepLocal, TakeServer };
    struct Pressed
    {
        QUuid conflictID;
        Button button;
    };

    std::optional<Button> buttonAt(const SyncConflictsListModel::Row &row, const QRect &rect,
                                   const QFont &font, QPoint point) const;
    void drawButton(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                    const QString &text, bool enabled, bool pressed) const;
    QSize buttonSize(const QFont &font, const QString &text) const;
    int footerHeight(const QString &footer, int width, const QFont &body) const;

    QAbstractItemView &m_view;
    Choose m_choose;
    std::optional<Pressed> m_pressed;
    /** The footer texts differ only in the date, so one measure per width serves all rows. */
    mutable std::optional<std::pair<int, int>> m_footerHeight;
};
