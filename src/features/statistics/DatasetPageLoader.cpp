#include "features/statistics/DatasetPageLoader.h"

#include "base/app/Logging.h"
#include "base/thread/OffThread.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

DatasetPageLoader::DatasetPageLoader(CRMRepository &repository, SalonDayClock::Now now,
                                     QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_clock(new SalonDayClock(std::move(now), this)),
      m_data(CRMDataset::empty()),
      m_today(m_clock->today())
{
    connect(&repository, &CRMRepository::revisionChanged, this, &DatasetPageLoader::revisionChanged);
    connect(&repository, &CRMRepository::datasetLoaded, this, &DatasetPageLoader::revisionChanged);
    connect(m_clock, &SalonDayClock::dayChanged, this, &DatasetPageLoader::invalidate);
}

void DatasetPageLoader::setShown(bool shown)
{
    m_shown = shown;
    if (!shown)
        return;
    // A coarse timer may sleep through a suspend; look at the day again on every show.
    m_clock->recheck();
    // Coming back to a page whose read failed tries again.
    if (m_loadError)
        m_loadedRevision.reset();
    if (m_pending || m_loadedRevision != m_repository.revision())
        refresh();
}

const StatisticsIndex &DatasetPageLoader::statistics() const
{
    if (!m_statistics)
        m_statistics.emplace(m_data);
    return *m_statistics;
}

void DatasetPageLoader::makeStatistics()
{
    if (m_statistics || m_makingStatistics)
        return;
    m_makingStatistics = true;
    OffThread::run<StatisticsIndex>(
        this, [data = m_data] { return StatisticsIndex(data); },
        [this, read = m_reads](std::optional<StatisticsIndex> index, const std::exception_ptr &error) {
            m_makingStatistics = false;
            if (read != m_reads) {
                makeStatistics();
                return;
            }
            if (index) {
                m_statistics = std::move(index);
            } else {
                qCWarning(lcApp, "A statistics page could not index the dataset");
                m_loadError = UserFacingMessage::text(error);
            }
            if (m_shown)
                Q_EMIT recompute();
            else
                m_pending = true;
        });
}

void DatasetPageLoader::invalidate()
{
    m_pending = true;
    if (m_shown)
        refresh();
}

void DatasetPageLoader::revisionChanged()
{
    // A hidden page reads nothing; it reads the newest revision when shown again.
    if (m_shown)
        refresh();
}

void DatasetPageLoader::refresh()
{
    m_pending = false;
    const qint64 revision = m_repository.revision();
    if (m_loadedRevision != revision) {
        try {
            std::optional<CRMDataset> data = m_repository.datasetAtHand();
            if (!data) {
                // A large store is read on the pool the first time; datasetLoaded() comes back.
                m_loading = true;
                m_today = m_clock->today();
                Q_EMIT recompute();
                return;
            }
            m_data = std::move(*data);
            m_statistics.reset();
            ++m_reads;
            m_loadError.reset();
            m_loadedRevision = revision;
        } catch (...) {
            qCWarning(lcApp, "A statistics page could not read the dataset");
            // The last good data stays. The next revision or showing the page again tries
            // again; filter changes and new days compute without reading.
            m_loadError = UserFacingMessage::text(std::current_exception());
            m_loadedRevision = revision;
        }
    }
    m_loading = false;
    m_today = m_clock->today();
    Q_EMIT recompute();
}

#include "moc_DatasetPageLoader.cpp"
