#include "features/visits/VisitIndexPrebuild.h"

#include "base/thread/OffThread.h"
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

void VisitIndexPrebuild::schedule()
{
    if (std::exchange(m_queued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_queued = false;
            build();
        },
        Qt::QueuedConnection);
}

void VisitIndexPrebuild::build()
{
    if (m_running || VisitListKeptIndex::holds(m_repository))
        return;
    std::optional<CRMDataset> data;
    try {
        data = m_repository.datasetAtHand();
    } catch (...) {
        return; // the list says so when it is opened
    }
    if (!data || data->visits().size() < prebuiltVisits)
        return;
    m_running = true;
    const qint64 revision = m_repository.revision();
    const ListFilter filter = m_listState ? m_listState->filter(ListKind::Visits) : ListFilter();
    OffThread::run<VisitListIndex>(
        this,
        [data = std::move(*data), previous = VisitListKeptIndex::previous(m_repository, m_last), filter,
         today = m_clock->today()] {
            VisitListIndex index(data, previous);
            // What the list's first show asks for, collated now.
            const ListResult<VisitRowModel> result = index.query(filter, today);
            index.group(index.sortedForTable(result.rows, VisitListModel::defaultSortOrder()), filter.grouping,
                        ListQuery::GroupRows::AsGiven);
            return index;
        },
        [this, revision](std::optional<VisitListIndex> index, const std::exception_ptr &) {
            m_running = false;
            // The next build after a save starts from this one and compares only what changed.
            if (index)
                m_last = *index;
            // One made for a revision gone by would hold on to its dataset.
            if (index && m_repository.revision() == revision && !VisitListKeptIndex::holds(m_repository))
                VisitListKeptIndex::keep(m_repository, revision, *index);
            else if (m_repository.revision() != revision)
                schedule();
        });
}
