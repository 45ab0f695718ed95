#pragma once

#include "features/lists/ListScreenModel.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shared/navigation/NavigationEnvironment.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class ContentUnavailableView;
class CRMSearchable;
class FilterBar;
class QAbstractItemView;
class QMenu;
class QModelIndex;
class QToolButton;
class QVBoxLayout;
class StaleSelectionNotice;
class TrashDeletionModifier;

/**
 * The frame the client, pet and visit lists of the main window share: title, search field and
 * a "new" button above the filter bar, the stale-selection notice, the rows with an overlay
 * when there are none, and the row menu opened by a right click, the Menu key or Shift+F10.
 * Selecting a row selects its card through the model; the view's selection follows the model's
 * by id after every reset and is never cleared by the view alone.
 */
class ListScreenView : public QWidget
{
    Q_OBJECT

public:
    ~ListScreenView() override;

    CRMSearchable *searchField() const { return m_search; }
    QToolButton *newButton() const { return m_new; }
    FilterBar *filterBar() const { return m_filterBar; }
    StaleSelectionNotice *staleNotice() const { return m_staleNotice; }
    ContentUnavailableView *overlay() const { return m_overlay; }
    /** The open row menu, or null. */
    QMenu *rowMenu() const { return m_menu; }
    TrashDeletionModifier *deletionModifier() const { return m_deletionModifier; }

    /** Opens the row menu at a point of the rows' viewport; nothing outside the rows. */
    void openRowMenu(const QPoint &viewportPosition);
    /** The row menu of the current row, as the Menu key opens it. */
    void openSelectedRowMenu();

protected:
    /** A list's model over the main window's list state and navigation, found from parent. */
    template <typename Model>
    static Model *modelFor(CRMRepository &repository, const TrashSyncState &sync, const QWidget *parent,
                           SalonDayClock::Now now)
    {
        const NavigationEnvironment::Values environment = NavigationEnvironment::of(parent);
        auto *model = new Model(repository, sync, environment.listState, environment.mainNavigation,
                                std::move(now));
        model->setOpenWindow(environment.openWindow);
        return model;
    }

    /** Takes the model, whose texts name the frame. */
    ListScreenView(ListScreenModel *model, QWidget *parent);

    /** Puts the rows under the notices; `notices` stand between the stale notice and the rows. */
    void setRows(QAbstractItemView *rows, const QList<QWidget *> &notices = {});
    QAbstractItemView *rows() const { return m_rows; }
    ListScreenModel &screenModel() const { return *m_model; }

    /** The row of the selected card; invalid when it is not listed. */
    virtual QModelIndex selectedIndex() const = 0;
    /** The card of a row; none for anything else. */
    virtual std::optional<DetailRoute> routeOf(const QModelIndex &index) const = 0;
    /** The menu of exactly these cards; empty when there is none. */
    virtual QList<MenuEntry> rowMenuEntries(const QList<DetailRoute> &routes) = 0;
    /** "Neuer …" and the overlay's button. */
    virtual void newEntry() = 0;

    /** Shows what the model holds; subclasses add their own parts. */
    virtual void showModel();
    void showSelection();
    /** The current row's card becomes the selection. */
    void openCurrentRow();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectCurrentRow();
    void showMenuFailure();
    void popupMenu(const QList<MenuEntry> &entries, const QPoint &globalPosition);

    ListScreenModel *m_model;
    CRMSearchable *m_search;
    QToolButton *m_new;
    FilterBar *m_filterBar;
    StaleSelectionNotice *m_staleNotice;
    ContentUnavailableView *m_overlay;
    TrashDeletionModifier *m_deletionModifier;
    QVBoxLayout *m_column;
    QAbstractItemView *m_rows = nullptr;
    QPointer<QMenu> m_menu;
    /** Set while the view's selection follows the model, so it is not written back. */
    bool m_showingSelection = false;
};
