#pragma once

#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/ListKind.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/tags/QuickTagRequest.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "domain/tags/TagMenuAction.h"
#include "domain/trash/TrashRootType.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shared/time/SalonDayClock.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class CRMRepository;
class ListStateStore;
class MainNavigation;
class TrashDeletionFlow;
class TrashSyncState;

/**
 * What the client, pet and visit lists share without widgets: reading the store once per revision and
 * only while shown, the filter in the list state, the selection, the overlay when no row shows,
 * the stale-selection notice, the tag menu's writes and the undated-visits shortcut.
 *
 * A list keeps its own index and rows; it builds the index in indexDataset() and asks it in
 * query(). The index of a dataset read on the pool is made on the pool too (makeIndex()):
 * over a large store it takes longer than the window may stand still. Until the first index is
 * in place the list is loading. The selection is the main navigation's when there is one, else
 * the model's own. Main thread only.
 */
class ListScreenModel : public QObject
{
    Q_OBJECT

public:
    using RouteAction = std::function<void(const DetailRoute &)>;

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

    /** The list's own texts and kinds. */
    struct Kind
    {
        ListKind list;
        DetailRoute::Kind route;
        TrashRootType trashRoot;
        Overlay loadFailed;
        Overlay empty;
        Overlay noMatch;
    };

    ~ListScreenModel() override;

    CRMRepository &repository() const { return m_repository; }
    /** The clock the filter bar reads its periods from too. */
    SalonDayClock &clock() const { return *m_clock; }
    /** The list state the filter lives in: the main window's, or the model's own. */
    ListStateStore &listState() const;
    TrashDeletionFlow &deletion() const { return *m_deletion; }
    ListKind listKind() const { return m_kind.list; }
    DetailRoute::Kind routeKind() const { return m_kind.route; }
    /** The card route of one of this list's records. */
    DetailRoute routeTo(const QUuid &id) const;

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
    /** Archived ones included, deleted ones not. */
    const QList<TagDefinitionRecord> &definitions() const { return m_definitions; }
    /** Why the list could not be read; no rows show then. */
    const std::optional<QString> &loadError() const { return m_loadError; }
    /** Why the tags could not be read; the rows show with the tags read before. */
    const std::optional<QString> &definitionsNotice() const { return m_definitionsNotice; }
    /** The store's dataset or the list's first index of it is being made on the pool: no rows and no overlay yet. */
    bool isLoading() const { return m_loading; }
    /** A dataset too large to index here without the window standing still. */
    static bool indexesOnPool(const CRMDataset &data);
    /** The first that holds: the load error, no records at all, no record passing the filter. */
    std::optional<Overlay> overlay() const;

    /** Rows shown, and records left out for visits without a date, for the filter bar. */
    virtual int resultCount() const = 0;
    virtual int undatedCount() const = 0;
    /** The shown row of a record; -1 when none. */
    virtual int rowOf(const QUuid &id) const = 0;

    std::optional<DetailRoute> selection() const;
    /** The list's selection binding: a route to select; writing through it never clears. */
    void select(const DetailRoute &route);
    /** A record of this list is selected that no row shows while others exist. */
    bool isSelectionStale() const;

    /** Where "In neuem Fenster öffnen" goes; without one the entry does nothing. */
    void setOpenWindow(RouteAction openWindow) { m_openWindow = std::move(openWindow); }
    /** The row menu for the routes a context click covers; none unless it is one listed row. */
    virtual QList<MenuEntry> contextMenu(const QList<DetailRoute> &routes) = 0;

    /**
     * A choice of a row's tag menu for the record: new tags go to the quick tag sheet, colours
     * and switches to the repository, whose refusal becomes the menu failure.
     */
    void runTagAction(const QUuid &id, const QString &name, const TagMenuAction &action);

    /** The failed menu action's message, for the "Nicht gespeichert" alert. */
    const std::optional<QString> &menuFailure() const { return m_menuFailure; }
    void dismissMenuFailure();

    /**
     * The filter bar's way to the visits without date: the visit list filtered to them, over
     * the whole time when it is the visit list.
     */
    void showUndated();

    static QString definitionsNoticeText(const QString &message);
    /** The overlay's description when the filter lets no row through. */
    static QString noMatchDescription();

Q_SIGNALS:
    /** Rows, overlay, notices or definitions changed. */
    void changed();
    void selectionChanged();
    void quickTagRequested(const QuickTagRequest &request);
    void menuFailureChanged();

protected:
    /**
     * listState and navigation are the main window's, when the list is in one. Without `now`
     * the clock reads the system time.
     */
    ListScreenModel(Kind kind, CRMRepository &repository, const TrashSyncState &sync,
                    ListStateStore *listState, MainNavigation *navigation, SalonDayClock::Now now,
                    QObject *parent);

    /**
     * A new index for the dataset of `revision`: true when it is in place now; false when it is
     * being made elsewhere and indexed() follows (makeIndex() does both). A failed read asks
     * for the empty dataset's at failedRevision.
     */
    virtual bool indexDataset(const CRMDataset &data, qint64 revision) = 0;
    static constexpr qint64 failedRevision = -1;
    /** The index for `revision` is in place, or could not be made (`error`). */
    void indexed(qint64 revision, const std::exception_ptr &error = {});
    /** The dataset of `revision` still waits for its index: indexDataset() once more. */
    void indexAgain(qint64 revision);
    /**
     * `into` becomes Index(data): here for a small dataset (true), else made on the pool and
     * put in place, followed by indexed(), while the list lives and still waits for `revision`.
     */
    template <typename Index>
    bool makeIndex(const CRMDataset &data, qint64 revision, Index &into)
    {
        if (!indexesOnPool(data)) {
            into = Index(data);
            return true;
        }
        // The pool only makes it; `into` is written here, and only while this list exists.
        runIndexing(revision, [data, target = &into]() -> std::function<void()> {
            auto index = std::make_shared<Index>(data);
            return [index, target] { *target = std::move(*index); };
        });
        return false;
    }
    /** The rows of the filter and day from the kept index. */
    virtual void query(const ListFilter &filter, CalendarDate today) = 0;
    /** Whether the dataset holds the record at all, filtered or not. */
    virtual bool holds(const QUuid &id) const = 0;
    virtual bool hasRecords() const = 0;

    /** The first entries of every row menu: open, open in a window, edit. */
    QList<MenuEntry> openEntries(const QUuid &id, std::function<void()> edit);
    /** The tag submenus for the record. */
    QList<MenuEntry> tagEntries(const QUuid &id, const QString &name, const QList<AppliedTag> &tags);
    /** The trash entry for the record. */
    MenuEntry deleteEntry(const QString &title, const QUuid &id);
    /** The id of the one route of this list's kind, if that is what a click covers. */
    std::optional<QUuid> menuID(const QList<DetailRoute> &routes) const;
    void clearSelection();
    void setMenuFailure(const QString &message);

private:
    void revisionChanged();
    void recompute();
    /** What follows the dataset and its index: tag definitions, selection, rows. */
    void finishReload(qint64 revision);
    void loadFailed(const QString &message);
    /** `make` on the pool; what it returns puts the index in place here. */
    void runIndexing(qint64 revision, std::function<std::function<void()>()> make);

    Kind m_kind;
    CRMRepository &m_repository;
    SalonDayClock *m_clock;
    QPointer<ListStateStore> m_listState;
    /** Whether the list state is the main window's, not the model's own. */
    bool m_sharedListState;
    QPointer<MainNavigation> m_navigation;
    TrashDeletionFlow *m_deletion;
    RouteAction m_openWindow;

    CRMDataset m_data;
    QList<TagDefinitionRecord> m_definitions;
    std::optional<QString> m_loadError;
    std::optional<QString> m_definitionsNotice;
    std::optional<QString> m_menuFailure;
    std::optional<DetailRoute> m_ownSelection;
    std::optional<qint64> m_loadedRevision;
    std::optional<qint64> m_indexRevision;
    /** The dataset whose index is being made, and its revision. */
    CRMDataset m_indexing;
    std::optional<qint64> m_indexingRevision;
    bool m_shown = false;
    bool m_loading = false;
    /** The filter or the day changed while hidden. */
    bool m_recomputePending = false;
};
