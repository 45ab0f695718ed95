/*
 * Prepares the visit index in the background whenever the repository reports a loaded dataset or a
 * new revision. Both signals lead to one queued build, which steps aside if an index is kept or
 * being made, and otherwise hands the dataset to the shared keeper. When the making ends, the
 * result becomes the starting point of the next build.
 */
#include "features/visits/VisitIndexPrebuild.h"

#include "domain/lists/VisitListIndex.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/time/SalonDayClock.h"
#include "features/visits/VisitListKeptIndex.h"
#include "features/visits/VisitListModel.h"
#include "repositories/CRMRepository.h"

VisitIndexPrebuild::VisitIndexPrebuild(CRMRepository &repository, ListStateStore *listState, QObject *parent)
    : QObject(parent), m_repository(repository), m_listState(listState), m_clock(new SalonDayClock({}, this))
{
    connect(&repository, &CRMRepository::datasetLoaded, this, &VisitIndexPrebuild::schedule);
    connect(&repository, &CRMRepository::revisionChanged, this, &VisitIndexPrebuild::schedule);
}

// Queued, so that slots connected directly to the same signal run first. The flag folds a burst
// into one build: two signals before the event loop turns give one call.
void VisitIndexPrebuild::schedule()
{
    if (std::exchange(m_queued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the build, so that news arriving during it queues another.
            m_queued = false;
            build();
        },
        Qt::QueuedConnection);
}

void VisitIndexPrebuild::build()
{
    // A visit list shown when the news came has started the same making.
    if (VisitListKeptIndex::isMaking(m_repository) || VisitListKeptIndex::holds(m_repository))
        return;
    std::optional<CRMDataset> data;
    try {
        data = m_repository.datasetAtHand();
    } catch (...) {
        // A dataset that can't be read leaves no index and no waiter; the next signal tries again.
        return; // the list says so when it is opened
    }
    if (!data || !ListScreenModel::indexesOnPool(*data))
        return;
    const ListFilter filter = m_listState ? m_listState->filter(ListKind::Visits) : ListFilter();
    VisitListKeptIndex::make(m_repository, *data, m_repository.revision(),
                             VisitListKeptIndex::previous(m_repository, m_last), filter,
                             VisitListModel::defaultSortOrder(), m_clock->today());
    VisitListKeptIndex::whenMade(this, [this](qint64 made, const std::exception_ptr &) {
        // The next build after a save starts from this one and compares only what changed.
        if (std::optional<VisitListIndex> kept = VisitListKeptIndex::at(m_repository, made))
            m_last = std::move(*kept);
        // A build asked for during the making returned early. If 7 was made while the store went
        // to 8, only this check brings the build for 8. A failure at an unchanged revision is not
        // retried here.
        if (m_repository.revision() != made)
            schedule();
    });
}

#include "moc_VisitIndexPrebuild.cpp"
