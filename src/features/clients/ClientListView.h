#pragma once

#include "features/clients/ClientListModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class ContentUnavailableView;
class CRMSearchable;
class FilterBar;
class InlineNotice;
class QListView;
class QMenu;
class QToolButton;
class StaleSelectionNotice;
class TrashDeletionModifier;

/**
 * The client list of the main window: title, search field and "Neuer Kunde" above the filter
 * bar, the stale-selection notice, and the rows, or an overlay when there are none. Selecting a
 * row selects the client in the main navigation; the row menu opens with a right click, the
 * Menu key or Shift+F10. The navigation, list state and card-window opener come from the
 * navigation environment of the parent, which must be given here.
 */
class ClientListView : public QWidget
{
    Q_OBJECT

public:
    ClientListView(CRMRepository &repository, const TrashSyncState &sync, QWidget *parent,
                   SalonDayClock::Now now = {});
    ~ClientListView() override;

    ClientListModel &model() const { return *m_model; }
    QListView *list() const { return m_list; }
    CRMSearchable *searchField() const { return m_search; }
    QToolButton *newClientButton() const { return m_newClient; }
    FilterBar *filterBar() const { return m_filterBar; }
    StaleSelectionNotice *staleNotice() const { return m_staleNotice; }
    InlineNotice *definitionsNotice() const { return m_definitionsNotice; }
    ContentUnavailableView *overlay() const { return m_overlay; }
    /** The open row menu, or null. */
    QMenu *rowMenu() const { return m_menu; }
    TrashDeletionModifier *deletionModifier() const { return m_deletionModifier; }

    /** Opens the row menu at a point of the list's viewport; nothing outside the rows. */
    void openRowMenu(const QPoint &viewportPosition);
    /** The row menu of the selected row, as the Menu key opens it. */
    void openSelectedRowMenu();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showModel();
    void showSelection();
    void selectCurrentRow();
    void openForm(const ClientListModel::FormRequest &request);
    void showMenuFailure();
    void popupMenu(const QList<MenuEntry> &entries, const QPoint &globalPosition);

    ClientListModel *m_model;
    CRMSearchable *m_search;
    QToolButton *m_newClient;
    FilterBar *m_filterBar;
    StaleSelectionNotice *m_staleNotice;
    InlineNotice *m_definitionsNotice;
    QListView *m_list;
    ContentUnavailableView *m_overlay;
    TrashDeletionModifier *m_deletionModifier;
    QPointer<QMenu> m_menu;
    /** Set while the view's selection follows the model, so it is not written back. */
    bool m_showingSelection = false;
};
