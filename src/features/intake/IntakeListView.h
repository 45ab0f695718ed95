#pragma once

#include "features/shared/menus/RowMenuHost.h"
#include "features/shared/time/SalonDayClock.h"

#include <QtWidgets/QWidget>

class ContentUnavailableView;
class CRMRepository;
class IntakeFilterBar;
class IntakeListModel;
class QListView;
class QMenu;

/**
 * The booking intake list of the main window ("Termineingang"): the filter bar above the rows,
 * or the message of why none show. Selecting a row selects its booking; Return on a row does
 * the same. The row menu opens with a right click, the Menu key or Shift+F10. The navigation
 * and card-window opener come from the navigation environment of the parent, which must be
 * given here.
 */
class IntakeListView : public QWidget
{
    Q_OBJECT

public:
    IntakeListView(CRMRepository &repository, QWidget *parent, SalonDayClock::Now now = {});
    ~IntakeListView() override;

    IntakeListModel &model() const { return *m_model; }
    IntakeFilterBar *filterBar() const { return m_filterBar; }
    QListView *list() const { return m_list; }
    ContentUnavailableView *overlay() const { return m_overlay; }
    /** The open row menu, or null. */
    QMenu *rowMenu() const;

    /** Opens the row menu at a point of the list's viewport; nothing outside the rows. */
    void openRowMenu(const QPoint &viewportPosition);
    /** The row menu of the current row, as the Menu key opens it. */
    void openCurrentRowMenu();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showModel();
    void showSelection();
    void selectCurrentRow();
    void showMenuFailure();

    IntakeListModel *m_model;
    IntakeFilterBar *m_filterBar;
    QListView *m_list;
    ContentUnavailableView *m_overlay;
    RowMenuHost m_menu;
    /** Set while the view's selection follows the model, so it is not written back. */
    bool m_showingSelection = false;
};
