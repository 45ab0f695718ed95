#pragma once

#include "features/lists/ListScreenView.h"
#include "features/visits/VisitListModel.h"

class VisitTableView;

/**
 * The visit list of the main window in the shared list frame (ListScreenView): the visit
 * table. Return on a row opens its card as selecting it does. The navigation, list state and
 * card-window opener come from the navigation environment of the parent, which must be given
 * here.
 */
class VisitListView : public ListScreenView
{
    Q_OBJECT

public:
    VisitListView(CRMRepository &repository, const TrashSyncState &sync, QWidget *parent,
                  SalonDayClock::Now now = {});
    ~VisitListView() override;

    VisitListModel &model() const { return *m_model; }
    VisitTableView *table() const { return m_table; }
    QToolButton *newVisitButton() const { return newButton(); }

protected:
    QModelIndex indexOfRecord(const QUuid &id) const override;

private:
    VisitListView(VisitListModel *model, QWidget *parent);

    void openCurrentRow();
    void openForm(const VisitListModel::FormRequest &request);

    VisitListModel *m_model;
    VisitTableView *m_table;
};
