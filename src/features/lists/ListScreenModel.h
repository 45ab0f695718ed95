#pragma once

#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/ListKind.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/sections/SectionOwner.h"
#include "domain/tags/QuickTagRequest.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "domain/tags/TagMenuAction.h"
#include "features/shared/time/SalonDayClock.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <optional>

class CRMRepository;
class ListStateStore;
class MainNavigation;
class TrashDeletionFlow;
class TrashSyncState;

/**
 * What the client, pet and visit lists of the main window share, without widgets: the filter
 * of their kind in the list state, the selection, reading only while shown, the row menu's
 * failure and its tag actions, and the deletion flow.
 *
 * The filter is the window's list state's filter of the list's kind; without list state the
 * model keeps one of its own that is never stored. The selection is the main navigation's when
 * there is one, else the model's own. A shown list reads when the repository's revision moved
 * since its last good read; a hidden one reads when it is shown again, and a filter or day that
 * changed while it was hidden is applied then. Main thread only.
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

    /** The words of the list's frame. */
    struct Texts
    {
        QString title;
        QString searchPrompt;
        /** The "new" button and its help. */
        QString newTitle;
        QString newHelp;
    };

    ~ListScreenModel() override;

    virtual Texts texts() const = 0;

    ListKind kind() const { return m_kind; }
    CRMRepository &repository() const { return m_repository; }
    /** The clock the filter bar reads its periods from too. */
    SalonDayClock &clock() const { return *m_clock; }
    /** The list state the filter lives in: the window's, or the model's own. */
    ListStateStore &listState() const;
    /** Whether the list state is the main window's. */
    bool sharesListState() const { return m_sharedListState; }
    TrashDeletionFlow &deletion() const { return *m_deletion; }

    /** A shown list reads when the revision moved since its last good read. */
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    /** Reads the store and computes the rows. */
    virtual void reload() = 0;

    const ListFilter &filter() const;
    /** One write of the whole filter. */
    void setFilter(const ListFilter &filter);
    /** The search field's text into the filter. */
    void setQuery(const QString &query);
    /** "Filter zurücksetzen" of the stale notice: no condition left, the orders kept. */
    void resetFilter();
    /** The filter bar's way to the entries without visit date. */
    virtual void showUndated() = 0;
    /** Why the list could not be read; no rows show then. */
    const std::optional<QString> &loadError() const { return m_loadError; }
    /** The overlay of the last computation; none while rows show. */
    virtual std::optional<Overlay> overlay() const = 0;
    /** What the filter bar shows and offers. */
    virtual int resultCount() const = 0;
    virtual int undatedCount() const = 0;
    virtual const QList<TagDefinitionRecord> &definitions() const = 0;
    /** The selected entry is of this list's kind but not listed while others exist. */
    virtual bool isSelectionStale() const = 0;

    std::optional<DetailRoute> selection() const;
    /** The list's selection binding: a route to select; writing through it never clears. */
    void select(const DetailRoute &route);

    /** Where "In neuem Fenster öffnen" goes; without one the entry does nothing. */
    void setOpenWindow(RouteAction openWindow) { m_openWindow = std::move(openWindow); }

    /** The failed menu action's message, for the "Nicht gespeichert" alert. */
    const std::optional<QString> &menuFailure() const { return m_menuFailure; }
    void dismissMenuFailure();

Q_SIGNALS:
    /** Rows, overlay, notices or definitions changed. */
    void changed();
    void selectionChanged();
    void quickTagRequested(const QuickTagRequest &request);
    void menuFailureChanged();

protected:
    /** listState and navigation are the main window's, when the list is in one. */
    ListScreenModel(ListKind kind, CRMRepository &repository, const TrashSyncState &sync,
                    ListStateStore *listState, MainNavigation *navigation, SalonDayClock::Now now,
                    QObject *parent);

    /**
     * Reads the dataset, and what alsoRead reads, at the current revision. A failure keeps its
     * German message as the load error and returns none, so the next showing reads again.
     */
    std::optional<CRMDataset> readDataset(const std::function<void()> &alsoRead = {});
    /** After a good read: whether the list's index is of an older revision, which it is no more. */
    bool takeNewRevision();
    /** Computes the rows from what was read; runs only while shown. */
    virtual void recompute() = 0;
    /** Computes now when shown, else when shown again. */
    void recomputeWhenShown();
    /** The reload read this revision; a failed one none, so the next showing reads again. */
    void setLoadedRevision(std::optional<qint64> revision) { m_loadedRevision = revision; }
    const RouteAction &openWindow() const { return m_openWindow; }
    /** The main window's navigation; null outside it. */
    MainNavigation *navigation() const;
    void clearSelection();
    void setMenuFailure(const QString &message);
    /**
     * A choice of a row's tag menu for its card: new tags go to the quick tag sheet, colours
     * and switches to the repository, whose refusal becomes the menu failure.
     */
    void runTagAction(const SectionOwner &owner, const QString &ownerName, const TagMenuAction &action);

private:
    void revisionChanged();

    ListKind m_kind;
    CRMRepository &m_repository;
    SalonDayClock *m_clock;
    QPointer<ListStateStore> m_listState;
    bool m_sharedListState;
    QPointer<MainNavigation> m_navigation;
    TrashDeletionFlow *m_deletion;
    RouteAction m_openWindow;
    std::optional<QString> m_loadError;
    std::optional<QString> m_menuFailure;
    std::optional<DetailRoute> m_ownSelection;
    std::optional<qint64> m_loadedRevision;
    std::optional<qint64> m_indexRevision;
    bool m_shown = false;
    /** The filter or the day changed while hidden. */
    bool m_recomputePending = false;
};
