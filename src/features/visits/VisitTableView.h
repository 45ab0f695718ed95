#pragma once

#include "domain/dataset/DatasetVisits.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/visits/VisitTableModel.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QStaticText>
#include <QtWidgets/QTreeView>

#include <optional>

class ListStateStore;
class QMenu;
class VisitListModel;

/**
 * The visit table: sections spanning the row, visits under them in nine columns that the user
 * can move, resize, hide and show (through the header's menu), and sort by clicking their
 * headers. The column layout is the header's saved state, kept in the list state: restored
 * before the header is watched, written a moment after the last change, so dragging a column
 * wider writes once. Every section stays open.
 */
class VisitTableView : public QTreeView
{
    Q_OBJECT

public:
    /** How long a column change waits for more before the layout is written. */
    static constexpr int layoutWriteDelayMs = 400;

    explicit VisitTableView(VisitListModel &model, QWidget *parent = nullptr);
    /** Writes a layout change still waiting. */
    ~VisitTableView() override;

    /** One entry per column, checked while shown; the last shown one cannot be hidden. */
    QList<MenuEntry> columnMenuEntries();
    /** At a point of the header. */
    void openColumnMenu(const QPoint &headerPosition);
    /** The open column menu, or null. */
    QMenu *columnMenu() const;
    void setColumnShown(int column, bool shown);
    /**
     * The column's widths for the table's font. The least a column gets when room is short: the
     * date and the amounts their whole text, the others their declared minimum.
     */
    int minimumWidth(int column) const;
    /** What an empty column gives way to before any text is cut: a letter of its title and "…". */
    int stubWidth(int column) const;
    /** Whether the rows the table opened on show nothing in the column. */
    bool showsNothing(int column) const;
    /** The column's title as its header shows it now: whole, or ending in "…". */
    QString shownTitle(int column) const;
    /** What it keeps while others can still give way: a short name, the payment's labels, its title. */
    int keptWidth(int column) const;
    int idealWidth(int column) const;

    /**
     * The width a column's whole text takes for the visits of the store: for the date and the
     * amounts, which always get it, and for payment and status, which get it while there is room.
     */
    int contentWidth(int column) const;

    bool isLayoutWritePending() const { return m_layoutWrite.isActive(); }
    /** Writes the layout now when a change waits. */
    void flushLayout();

    /**
     * The rows' root only: the header shows the columns of its own model, which a reset of the
     * rows leaves as they are, so it is not laid out and painted again.
     */
    void setRootIndex(const QModelIndex &index) override;

Q_SIGNALS:
    /** Return or Enter on the current row. */
    void openKeyPressed();

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    /** Sections are headings, not entries: the cursor steps over them. */
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    /** Also for a resize of the viewport, as when the vertical scroll bar comes or goes. */
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restoreLayout();
    void layoutChanged();
    void writeLayout();
    void showSortIndicator();
    void keepMinimumWidth(int column, int newSize);
    /** Measures what each column needs and keeps at least, once per dataset and font. */
    void measureContent();
    /** Gives every shown column its width in the table's width; see VisitTableColumns::fitted. */
    void fitColumns();
    /** What the pet, owner, service and markers of the first rows need, and which show nothing. */
    void measureRows();
    /** A section's title cut to `width` in `font`, laid out. */
    const QStaticText &shownSectionTitle(const QString &title, const QFont &font, int width) const;

    VisitListModel &m_model;
    VisitTableHeaderModel m_columns;
    /** Where the layout is kept; it may close before the table. */
    QPointer<ListStateStore> m_listState;
    QTimer m_layoutWrite;
    QPointer<QMenu> m_columnMenu;
    /** Per column number: what the content needs, and what the user dragged a text column to. */
    QList<int> m_contentWidths;
    QList<int> m_minimumWidths;
    QList<int> m_keptWidths;
    QList<int> m_stubWidths;
    QList<std::optional<int>> m_chosenWidths;
    /** Per column number, from the rows a first look shows: their widest text, or nothing at all. */
    QList<int> m_rowWidths;
    QList<bool> m_emptyColumns;
    /** The visits measured last; measured again when the dataset is another. */
    DatasetVisits m_measuredVisits;
    bool m_fitting = false;
    /** The section titles painted, as cut for one width and font; beyond the limit made again. */
    static constexpr qsizetype shownTitlesLimit = 1024;
    mutable QHash<QString, QStaticText> m_shownTitles;
    mutable int m_shownTitlesWidth = -1;
    mutable QFont m_shownTitlesFont;
};
