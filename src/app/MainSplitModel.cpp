#include "app/MainSplitModel.h"

#include "base/app/Logging.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/SidebarModel.h"
#include "persistence/model/ShopProductMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

MainSplitModel::ColumnWidth MainSplitModel::listColumnWidth(SidebarSection section)
{
    if (section == SidebarSection::Visits)
        return {520, 760};
    return {300, 380};
}

MainSplitModel::Layout MainSplitModel::layoutFor(std::optional<SidebarSection> section)
{
    if (!section || section->hasListColumn())
        return Layout::ListAndCard;
    return Layout::FullPage;
}

MainSplitModel::MainSplitModel(StoreDisplayInfo storeInfo,
                               std::shared_ptr<AppDependencies> dependencies,
                               std::optional<SidebarSection> section, AppSession *session,
                               QObject *parent)
    : QObject(parent),
      m_storeInfo(std::move(storeInfo)),
      m_dependencies(std::move(dependencies)),
      m_session(session),
      m_navigation(new MainNavigation(section, this)),
      m_sidebar(new SidebarModel(m_storeInfo.environment, this))
{
    connect(m_navigation, &MainNavigation::sectionChanged, this, [this] {
        if (m_session)
            m_session->setLastSection(m_navigation->section());
    });
    connect(&m_dependencies->repository(), &CRMRepository::revisionChanged, this,
            &MainSplitModel::refresh);
}

MainSplitModel::~MainSplitModel() = default;

MainSplitModel::Layout MainSplitModel::layout() const
{
    return layoutFor(m_navigation->section());
}

void MainSplitModel::refresh()
{
    // Pinned groups come with the per-store list state, the intake badge with booking intake
    // and the count with the trash; until those exist their fallbacks stand.
    StoreContext &context = m_dependencies->persistence().context();
    try {
        m_hasShopData = context.count(ShopProductMO::entityName) > 0;
    } catch (const std::exception &error) {
        qCDebug(lcApp, "Sidebar refresh could not count shop products: %s", error.what());
        m_hasShopData = false;
    }
    m_sidebar->setPinnedGroups(m_pinnedGroups);
    Q_EMIT refreshed();
}
