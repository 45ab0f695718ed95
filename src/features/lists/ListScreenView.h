#pragma once

#include "features/lists/ListScreenModel.h"
#include "features/shared/menus/RowMenuHost.h"
#include "features/shared/navigation/NavigationEnvironment.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class ContentUnavailableView;
class LoadStatePlaceholder;
class CRMSearchable;
class FilterBar;
class InlineNotice;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QAbstractItemView;
class QListView;
class QMenu;
class QToolButton;
class StaleSelectionNotice;
class TrashDeletionModifier;

/**
 * The frame the client and pet lists share: title, search field and the new-record button above
 * the filter bar, the stale-selection notice, the tag notice, and the rows, or an overlay when
 * there are none. Selecting a row selects its record; the row menu opens with a right click,
 * the Menu key or Shift+F10. The rows' model gives each row's id under rowIdRole.
 */
class ListScreenView : public QWidget
{
    Q_OBJECT

public:
    /** The texts of the head. */
    struct Texts
    {
        QString title;
        QString searchPrompt;
        QString newTitle;
        QString newHelp;
    };

    ~ListScreenView() override;

    /** The rows as a list; null when a subclass gave another item view. */
    QListView *list() const;
    CRMSearchable *searchField() const { return m_search; }
    QToolButton *newButton() const { return m_new; }
    FilterBar *filterBar() const { return m_filterBar; }
    StaleSelectionNotice *staleNotice() const { return m_staleNotice; }
    InlineNotice *definitionsNotice() const { return m_definitionsNotice; }
    ContentUnavailableView *overlay() const { return m_overlay; }
    /** Shown while the store's dataset is read on the pool. */
    LoadStatePlaceholder *loadingState() const { return m_loading; }
    /** The open row menu, or null. */
    QMenu *rowMenu() const;
    TrashDeletionModifier *deletionModifier() const { return m_deletionModifier; }

    /** Opens the row menu at a point of the list's viewport; nothing outside the rows. */
    void openRowMenu(const QPoint &viewportPosition);
    /** The row menu of the selected row, as the Menu key opens it. */
    void openSelectedRowMenu();

Q_SIGNALS:
    /** The new-record button or the overlay's button. */
    void newRequested();

protected:
    /** A list model of type M for a view inside parent, with the parent's navigation. */
    template <typename M>
    static M *makeModel(CRMRepository &repository, const TrashSyncState &sync, const QWidget *parent,
                        SalonDayClock::Now now)
    {
        const NavigationEnvironment::Values environment = NavigationEnvironment::of(parent);
        auto *model = new M(repository, sync, environment.listState, environment.mainNavigation, std::move(now));
        model->setOpenWindow(environment.openWindow);
        return model;
    }

    /** Takes the model and the delegate; the rows are the model's. */
    ListScreenView(ListScreenModel *model, QAbstractItemModel *rows, QAbstractItemDelegate *delegate,
                   const Texts &texts, QWidget *parent);
    /** Takes the model and a made item view of the rows, such as a table with sections. */
    ListScreenView(ListScreenModel *model, QAbstractItemView *rowsView, const Texts &texts, QWidget *parent);

    QAbstractItemView *rowsView() const { return m_list; }
    /** Where the rows show a record of the list; invalid when they do not. */
    virtual QModelIndex indexOfRecord(const QUuid &id) const;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    /** Shows the model's state, such as again once a subclass is made. */
    void showModel();

private:
    void showSelection();
    void selectCurrentRow();
    /** From the search field into the rows, on the current one or else the first. */
    void enterResults();
    void showMenuFailure();
    QUuid idAt(const QModelIndex &index) const;
    /** Keeps the row the user selected where it was in the window while the column changes around it. */
    void holdRow(const QModelIndex &index);
    void keepRow();

    ListScreenModel *m_screen;
    QAbstractItemModel *m_rows;
    CRMSearchable *m_search;
    QToolButton *m_new;
    FilterBar *m_filterBar;
    StaleSelectionNotice *m_staleNotice;
    InlineNotice *m_definitionsNotice;
    QAbstractItemView *m_list;
    ContentUnavailableView *m_overlay;
    /** While the store's dataset is read on the pool. */
    LoadStatePlaceholder *m_loading;
    TrashDeletionModifier *m_deletionModifier;
    RowMenuHost m_menu;
    /** Set while the view's selection follows the model, so it is not written back. */
    bool m_showingSelection = false;
    /** The row held in place, and its top in the window; let go when the user scrolls. */
    QUuid m_heldRow;
    int m_heldTop = 0;
    /** The row under the last press and where it was pressed, for the menu the press asks for. */
    QUuid m_pressedRow;
    QPoint m_pressedAt;
};
