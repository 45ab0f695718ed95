#pragma once

#include "domain/navigation/SidebarSection.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "features/session/StoreDisplayInfo.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>
#include <optional>

class AppDependencies;
class AppSession;
class AppUpdater;
class ListStateStore;
class MainNavigation;
class NetworkReachability;
class SidebarModel;
class SyncTriggers;

/**
 * The state of the main window over an open store: its navigation, the store's list state, the
 * sidebar rows with the intake badge and pinned groups, the trash count, and the widths of its
 * columns. It tells the session which section is shown and refreshes the sidebar after every
 * saved change and every change of the pinned groups. Main thread only.
 */
class MainSplitModel : public QObject
{
    Q_OBJECT

public:
    enum class Layout { ListAndCard, FullPage };

    enum class ColumnRole { Sidebar, List, Card, Page };

    struct ColumnWidth
    {
        int minimum;
        int ideal;
    };
    struct Column
    {
        ColumnRole role;
        ColumnWidth width;
    };

    // The minimums of every section fit beside each other in the smallest main window.
    static constexpr ColumnWidth sidebarWidth{180, 210};
    static constexpr ColumnWidth cardColumnWidth{380, 560};
    static constexpr ColumnWidth pageWidth{480, 480};
    static constexpr int dividerWidth = 1;
    static ColumnWidth listColumnWidth(SidebarSection section);

    /** The list sections and no section show list and card; the rest are full pages. */
    static Layout layoutFor(std::optional<SidebarSection> section);
    /** The columns of a section, left to right; the last one takes what the others leave. */
    static QList<Column> columnsFor(std::optional<SidebarSection> section);

    MainSplitModel(StoreDisplayInfo storeInfo, std::shared_ptr<AppDependencies> dependencies,
                   std::optional<SidebarSection> section, AppSession *session,
                   QObject *parent = nullptr);
    ~MainSplitModel() override;

    const StoreDisplayInfo &storeInfo() const { return m_storeInfo; }
    const std::shared_ptr<AppDependencies> &dependencies() const { return m_dependencies; }
    /** Null for a window without a session. */
    AppSession *session() const;
    /** Null where the application has no update controller. */
    AppUpdater *updater() const;
    void setUpdater(AppUpdater *updater);
    /** When the sync engine runs on its own; null for a store without one. */
    SyncTriggers *syncTriggers() const { return m_syncTriggers; }
    MainNavigation &navigation() const { return *m_navigation; }
    /** Kept in the session's settings; without a session, or for a test store, nowhere. */
    ListStateStore &listState() const { return *m_listState; }
    SidebarModel &sidebar() const { return *m_sidebar; }
    Layout layout() const;
    /** A list's card column shows only while an entry is selected; until then the list takes its room. */
    bool showsCardColumn() const;
    /** The columns of the shown section as they stand now, left to right. */
    QList<Column> shownColumns() const;

    /**
     * The widths of the shown columns in `available` pixels between the dividers.
     * The sidebar and the list ask for the width the user dragged them to, else their ideal;
     * the last column takes the rest. When that is short, the columns give up width from the
     * right, each down to its minimum.
     */
    QList<int> columnWidths(int available) const;
    /**
     * Keeps what the user dragged: the widths of the two columns beside divider `divider`
     * (1 is the sidebar's), except the last column's, which only ever takes the rest. Kept per
     * role, so a list keeps its width across sections; a model with a session starts with the
     * widths its settings kept.
     */
    void keepDraggedWidths(const QList<int> &widths, int divider);
    std::optional<int> keptWidth(ColumnRole role) const;
    /** Hands the dragged widths to the session's settings, for the next window. */
    void keepWidthsInSettings() const;

    /** 0 while the trash cannot be read; trashCountError() then says why. */
    int trashCount() const { return m_trashCount; }
    const std::optional<QString> &trashCountError() const { return m_trashCountError; }
    bool hasShopData() const { return m_hasShopData; }
    /** The groups of the last successful read; pinnedGroupsError() says when a later one failed. */
    const QList<TagDefinitionRecord> &pinnedGroups() const { return m_pinnedGroups; }
    const std::optional<QString> &pinnedGroupsError() const { return m_pinnedGroupsError; }
    /** The shop is switched off in this product. */
    bool shopOpen() const { return false; }

    /**
     * Reads what the sidebar counts, each step on its own: a failed read leaves its fallback
     * and the next save tries again. Runs once after the saved changes of one turn of the
     * event loop (a sync pass saves many times in a row).
     */
    void refresh();

    /**
     * Shows the list the group belongs to (clients before pets before visits) filtered to that
     * group alone, keeping the list's order and grouping.
     */
    void openPinned(const TagDefinitionRecord &group);

Q_SIGNALS:
    void refreshed();

private:
    void scheduleRefresh();

    StoreDisplayInfo m_storeInfo;
    std::shared_ptr<AppDependencies> m_dependencies;
    QPointer<AppSession> m_session;
    QPointer<AppUpdater> m_updater;
    // Before the triggers, which watch it.
    std::unique_ptr<NetworkReachability> m_reachability;
    SyncTriggers *m_syncTriggers = nullptr;
    MainNavigation *m_navigation;
    SidebarModel *m_sidebar;
    ListStateStore *m_listState;
    QList<TagDefinitionRecord> m_pinnedGroups;
    std::optional<QString> m_pinnedGroupsError;
    std::optional<int> m_keptSidebarWidth;
    std::optional<int> m_keptListWidth;
    bool m_hasShopData = false;
    int m_trashCount = 0;
    std::optional<QString> m_trashCountError;
    bool m_refreshQueued = false;
};
