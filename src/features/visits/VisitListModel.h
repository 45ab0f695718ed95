#pragma once

#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/ListResult.h"
#include "domain/lists/VisitListIndex.h"
#include "domain/lists/VisitRowGroup.h"
#include "domain/lists/VisitRowModel.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/tags/QuickTagRequest.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "domain/tags/TagMenuAction.h"
#include "domain/visits/VisitStatus.h"
#include "features/lists/ListScreenModel.h"
#include "features/shared/menus/MenuEntry.h"

#include <QtCore/QDateTime>
#include <QtCore/QModelIndex>
#include <QtCore/QUuid>

#include <optional>

class VisitTableModel;

/**
 * The visit list without widgets: the visits the filter lets through, in sections by month, pet
 * or client (or one for all), sorted by the columns the user clicked; the overlay when there
 * are none, the stale-selection notice, the selection and the row menu with what it does.
 *
 * The store is read once per revision, and only while the list is shown: the dataset with an
 * index kept for that revision, and the tag definitions. A filter change asks the kept index
 * again; a sort change only sorts and groups the rows already found. Either is one reset of
 * the table model. The filter is the list state's visits filter (see ListScreenModel).
 *
 * The model writes to the store only through the row menu, and asks the screen for forms and
 * sheets. Main thread only.
 */
class VisitListModel : public ListScreenModel
{
    Q_OBJECT

public:
    /** A visit form the screen is asked to open. */
    struct FormRequest
    {
        /** None: a new visit whose pet the form asks for. */
        std::optional<QUuid> visitID;
        /** The time asked at, which gives a new visit's day. */
        QDateTime now;

        bool isCreate() const { return !visitID; }

        friend bool operator==(const FormRequest &, const FormRequest &) = default;
    };

    /**
     * listState and navigation are the main window's, when the list is in one. Without `now`
     * the clock reads the system time.
     */
    VisitListModel(CRMRepository &repository, const TrashSyncState &sync, ListStateStore *listState,
                   MainNavigation *navigation, SalonDayClock::Now now = {}, QObject *parent = nullptr);
    ~VisitListModel() override;

    VisitTableModel &tableModel() const { return *m_tableModel; }

    /** The user's sort keys, the first deciding first; date, newest first, at the start. */
    const QList<VisitColumnSort> &sortOrder() const { return m_sortOrder; }
    /** Newest first, the order a new list starts with. */
    static QList<VisitColumnSort> defaultSortOrder() { return {{VisitColumn::Date, false}}; }
    void setSortOrder(const QList<VisitColumnSort> &order);
    /**
     * A click on a column's header: that column sorts first, the other way round when it
     * already did, else ascending; the keys before follow it.
     */
    void sortByColumn(VisitColumn column);

    /**
     * What a list's first show of `index` asks of it (the rows of the filter, their order and
     * sections), worked out ahead, on the pool, so that the show only finds it.
     */
    static void firstShow(const VisitListIndex &index, const ListFilter &filter,
                          const QList<VisitColumnSort> &order, CalendarDate today);

    /** The index of the visits read last. */
    const VisitListIndex &index() const { return m_index; }
    const ListResult<VisitRowModel> &result() const { return m_result; }
    /** The sections shown, as the table model holds them. */
    const QList<VisitRowGroup> &groups() const;
    int resultCount() const override { return int(m_result.rows.size()); }
    int undatedCount() const override { return m_result.undatedCount; }
    /** The visit's place among the rows found, before sorting and sections; -1 when not listed. */
    int rowOf(const QUuid &visitID) const override;

    /** The selected visit; none when nothing or a client, pet or intake is selected. */
    std::optional<QUuid> selectedVisit() const;
    /** Where the table shows a visit; invalid when it is not listed. */
    QModelIndex indexOf(const QUuid &visitID, int column = 0) const;

    /** The row the menu is for: exactly one visit that the result lists. */
    std::optional<VisitRowModel> menuRow(const QList<QUuid> &visitIDs) const;
    /** The row menu; its entries keep the visit's id, never the row. */
    QList<MenuEntry> contextMenu(const VisitRowModel &row);
    /** No entries unless menuRow finds the row. */
    QList<MenuEntry> contextMenu(const QList<QUuid> &visitIDs);
    /** No entries unless the routes are one listed visit. */
    QList<MenuEntry> contextMenu(const QList<DetailRoute> &routes) override;

    /** The status alone; also for an undated visit taken over from the old records. */
    void changeStatus(const QUuid &visitID, const VisitStatus &status);
    /** "Besuch " and the day, or "Besuch ohne Datum": how the quick tag sheet names the visit. */
    static QString quickTagOwnerName(const std::optional<CalendarDate> &date);

    /** "Neuer Besuch" and "Besuch erfassen": the form asks for the pet. */
    void newVisit();
    void editVisit(const QUuid &visitID);
    /** A form asked for here saved: a created visit becomes the selection. */
    void formSaved(const FormRequest &request, const QUuid &savedID);


Q_SIGNALS:
    void sortOrderChanged();
    void formRequested(const VisitListModel::FormRequest &request);

protected:
    bool indexDataset(const CRMDataset &data, qint64 revision) override;
    void query(const ListFilter &filter, CalendarDate today) override;
    bool holds(const QUuid &visitID) const override;
    bool hasRecords() const override;

private:
    void regroup();

    VisitTableModel *m_tableModel;
    VisitListIndex m_index;
    ListResult<VisitRowModel> m_result;
    QList<VisitColumnSort> m_sortOrder = defaultSortOrder();
};
