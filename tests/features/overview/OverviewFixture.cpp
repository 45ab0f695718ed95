/*
 * Puts navigation and list state into a known start and lends each test one lazily built, shown
 * model, plus helpers that add flags or break a visit.
 */
#include "OverviewFixture.h"

#include "persistence/model/VisitMO.h"

OverviewFixture::OverviewFixture()
{
    navigation.selectSection(SidebarSection::Overview, false);
    listState.setReturnSection(SidebarSection::Statistics);
}

OverviewFixture::~OverviewFixture() = default;

OverviewModel &OverviewFixture::overview(bool withListState, bool withNavigation)
{
    // Later calls return the same model and ignore both arguments.
    if (!m_overview) {
        // The clock callback reads the member on each call, so a test can move time by assigning
        // to it.
        m_overview = std::make_unique<OverviewModel>(store.repository, withListState ? &listState : nullptr,
                                                     withNavigation ? &navigation : nullptr,
                                                     [this] { return now; });
        m_overview->setShown(true);
    }
    return *m_overview;
}

QUuid OverviewFixture::flag(const SectionOwner &owner, const QString &name, bool important)
{
    const QUuid id = store.repository.quickCreateTag(TagKindValue::Flag, name, std::nullopt, std::nullopt, owner);
    if (important)
        store.markImportant(id);
    return id;
}

void OverviewFixture::damageUnsaved(const QUuid &visit)
{
    // The fetched object is dereferenced unchecked, so the visit must exist.
    store.context().fetchObject<VisitMO>(VisitMO::entityName, visit)->setValue(VisitMO::CreatedAt, {});
}

void OverviewFixture::repairUnsaved(const QUuid &visit)
{
    store.context().fetchObject<VisitMO>(VisitMO::entityName, visit)->setCreatedAt(testInstant());
}
