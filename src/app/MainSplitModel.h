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
class MainNavigation;
class SidebarModel;

/**
 * The state of the main window over an open store: its navigation, the sidebar rows with the
 * intake badge and pinned groups, and the trash count. It tells the session which section is
 * shown and refreshes the sidebar after every saved change. Main thread only.
 */
class MainSplitModel : public QObject
{
    Q_OBJECT

public:
    enum class Layout { ListAndCard, FullPage };

    struct ColumnWidth
    {
        int minimum;
        int ideal;
    };
    static constexpr ColumnWidth sidebarWidth{180, 210};
    static constexpr ColumnWidth cardColumnWidth{420, 560};
    static ColumnWidth listColumnWidth(SidebarSection section);

    /** The list sections and no section show list and card; the rest are full pages. */
    static Layout layoutFor(std::optional<SidebarSection> section);

    MainSplitModel(StoreDisplayInfo storeInfo, std::shared_ptr<AppDependencies> dependencies,
                   std::optional<SidebarSection> section, AppSession *session,
                   QObject *parent = nullptr);
    ~MainSplitModel() override;

    const StoreDisplayInfo &storeInfo() const { return m_storeInfo; }
    const std::shared_ptr<AppDependencies> &dependencies() const { return m_dependencies; }
    MainNavigation &navigation() const { return *m_navigation; }
    SidebarModel &sidebar() const { return *m_sidebar; }
    Layout layout() const;

    int trashCount() const { return m_trashCount; }
    bool hasShopData() const { return m_hasShopData; }
    const QList<TagDefinitionRecord> &pinnedGroups() const { return m_pinnedGroups; }
    /** The shop is switched off in this product. */
    bool shopOpen() const { return false; }

    /**
     * Reads what the sidebar counts, each step on its own: a failed read leaves its fallback
     * and the next save tries again. Runs on every saved change of the repository.
     */
    void refresh();

Q_SIGNALS:
    void refreshed();

private:
    StoreDisplayInfo m_storeInfo;
    std::shared_ptr<AppDependencies> m_dependencies;
    QPointer<AppSession> m_session;
    MainNavigation *m_navigation;
    SidebarModel *m_sidebar;
    QList<TagDefinitionRecord> m_pinnedGroups;
    bool m_hasShopData = false;
    int m_trashCount = 0;
};
