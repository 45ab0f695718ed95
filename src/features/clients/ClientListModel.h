#pragma once

#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ClientListIndex.h"
#include "domain/lists/ClientRowModel.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/ListResult.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/tags/QuickTagRequest.h"
#include "domain/tags/TagMenuAction.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shared/time/SalonDayClock.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class ClientRowListModel;
class CRMRepository;
class ListStateStore;
class MainNavigation;
class TrashDeletionFlow;
class TrashSyncState;

/**
 * The client list without widgets: the rows the filter lets through, the overlay when there are
 * none, the notices above the list, the selection and the row menu with what its entries do.
 *
 * The store is read once per revision, and only while the list is shown: the dataset with an
 * index kept for that revision, and the tag definitions. A filter change only asks the kept
 * index again. The filter is the list state's clients filter; without list state the model
 * keeps one of its own that is never stored.
 *
 * The selection is the main navigation's when there is one, else the model's own. The model
 * writes to the store only through the tag menu, and asks the screen for forms and sheets.
 * Main thread only.
 */
class ClientListModel : public QObject
{
    Q_OBJECT

public:
    using RouteAction = std::function<void(const DetailRoute &)>;

    /** A form the screen is asked to open. */
    struct FormRequest
    {
        enum class Kind { NewClient, EditClient, NewPet, NewVisit };

        Kind kind = Kind::NewClient;
        /** The client edited, the new pet's owner or the new visit's pet; none for a new client. */
        std::optional<QUuid> id;
        /** For a new visit: the time asked at, which gives its day. */
        QDateTime now;

        friend bool operator==(const FormRequest &, const FormRequest &) = default;
    };

    /** Shown over the list instead of rows. */
    struct Overlay
    {
        QString title;
        QString symbolName;
        QString description;
        /** The button's title; none for no button. */
        std::optional<QString> action;

        friend bool operator==(const Overlay &, const Overlay &) = default;
    };

    /**
     * listState and navigation are the main window's, when the list is in one. Without `now`
     * the clock reads the system time.
     */
    ClientListModel(CRMRepository &repository, const TrashSyncState &sync, ListStateStore *listState,
                    MainNavigation *navigation, SalonDayClock::Now now = {}, QObject *parent = nullptr);
    ~ClientListModel() override;

    CRMRepository &repository() const { return m_repository; }
    /** The clock the filter bar reads its periods from too. */
    SalonDayClock &clock() const { return *m_clock; }
    /** The list state the filter lives in: the main window's, or the model's own. */
    ListStateStore &listState() const { return *m_listState; }
    ClientRowListModel &rowModel() const { return *m_rowModel; }
    TrashDeletionFlow &deletion() const { return *m_deletion; }

    /** A shown list reads when the revision moved since its last good read. */
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void reload();

    const ListFilter &filter() const;
    /** One write of the whole filter. */
    void setFilter(const ListFilter &filter);
    /** The search field's text into the filter. */
    void setQuery(const QString &query);
    /** "Filter zurücksetzen" of the notice: no condition left, the orders kept. */
    void resetFilter();

    const CRMDataset &data() const { return m_data; }
    const ListResult<ClientRowModel> &result() const { return m_result; }
    /** Archived ones included, deleted ones not. */
    const QList<TagDefinitionRecord> &definitions() const { return m_definitions; }
    /** Why the clients could not be read; no rows show then. */
    const std::optional<QString> &loadError() const { return m_loadError; }
    /** Why the tags could not be read; the clients show with the tags read before. */
    const std::optional<QString> &definitionsNotice() const { return m_definitionsNotice; }
    /** The first that holds: the load error, no clients at all, no client passing the filter. */
    std::optional<Overlay> overlay() const;

    std::optional<DetailRoute> selection() const;
    /** The list's selection binding: a route to select; writing through it never clears. */
    void select(const DetailRoute &route);
    /** A client is selected that no row shows while other clients exist. */
    bool isSelectionStale() const;

    /** Where "In neuem Fenster öffnen" goes; without one the entry does nothing. */
    void setOpenWindow(RouteAction openWindow) { m_openWindow = std::move(openWindow); }
    /** The row the menu is for: exactly one client route whose row is listed. */
    std::optional<ClientRowModel> menuRow(const QList<DetailRoute> &routes) const;
    /** The row menu; its entries keep the client's and pets' ids, never the row. */
    QList<MenuEntry> contextMenu(const ClientRowModel &row);
    /** No entries unless menuRow finds the row. */
    QList<MenuEntry> contextMenu(const QList<DetailRoute> &routes);

    /**
     * A choice of the row's tag menu for the client: new tags go to the quick tag sheet,
     * colours and switches to the repository, whose refusal becomes the menu failure.
     */
    void runTagAction(const QUuid &clientID, const QString &clientName, const TagMenuAction &action);

    /** "Neuer Kunde" and "Kunde anlegen". */
    void newClient();
    /** A form asked for here saved: a created client becomes the selection. */
    void formSaved(const FormRequest &request, const QUuid &savedID);

    /** The failed menu action's message, for the "Nicht gespeichert" alert. */
    const std::optional<QString> &menuFailure() const { return m_menuFailure; }
    void dismissMenuFailure();

    /** The filter bar's way to the visits without date: the visit list filtered to them. */
    void showUndated();

    static QString title();
    static QString searchPrompt();
    static QString newClientTitle();
    static QString newClientHelp();
    static QString definitionsNoticeText(const QString &message);

Q_SIGNALS:
    /** Rows, overlay, notices or definitions changed. */
    void changed();
    void selectionChanged();
    void formRequested(const ClientListModel::FormRequest &request);
    void quickTagRequested(const QuickTagRequest &request);
    void menuFailureChanged();

private:
    void revisionChanged();
    void recompute();
    void clearSelection();
    void setMenuFailure(const QString &message);
    void requestForm(FormRequest request);

    CRMRepository &m_repository;
    SalonDayClock *m_clock;
    QPointer<ListStateStore> m_listState;
    /** Whether the list state is the main window's, not the model's own. */
    bool m_sharedListState;
    QPointer<MainNavigation> m_navigation;
    TrashDeletionFlow *m_deletion;
    ClientRowListModel *m_rowModel;
    RouteAction m_openWindow;

    CRMDataset m_data;
    ClientListIndex m_index;
    QList<TagDefinitionRecord> m_definitions;
    ListResult<ClientRowModel> m_result;
    std::optional<QString> m_loadError;
    std::optional<QString> m_definitionsNotice;
    std::optional<QString> m_menuFailure;
    std::optional<DetailRoute> m_ownSelection;
    std::optional<qint64> m_loadedRevision;
    std::optional<qint64> m_indexRevision;
    bool m_shown = false;
    /** The filter or the day changed while hidden. */
    bool m_recomputePending = false;
};
