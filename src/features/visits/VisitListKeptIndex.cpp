/*
 * Holds one visit index for the whole process, tied to one repository and one revision, and runs
 * the pool job that makes it. Each making first adopts the repository, then works on copies, and
 * on its return stores the result if the revision still matches and calls those waiting. The
 * repository's own signals drop the index once it is out of date.
 */
#include "features/visits/VisitListKeptIndex.h"

#include "base/thread/OffThread.h"
#include "domain/lists/VisitListIndex.h"
#include "features/visits/VisitListModel.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <utility>

namespace {

struct VisitListWaiter
{
    QPointer<QObject> receiver;
    std::function<void(qint64, const std::exception_ptr &)> then;
};

struct VisitListKept
{
    // The state is a function-local static, and its slots reach back into it. Disconnecting keeps
    // a repository that outlives it from calling into a destroyed object.
    ~VisitListKept()
    {
        QObject::disconnect(moved);
        QObject::disconnect(closed);
    }

    QPointer<CRMRepository> repository;
    // Means something only while index is set; letting the index go leaves the old number here.
    qint64 revision = -1;
    std::optional<VisitListIndex> index;
    /** The pool makes an index for the repository. */
    bool making = false;
    QList<VisitListWaiter> waiters;
    QMetaObject::Connection moved;
    QMetaObject::Connection closed;
};

VisitListKept &visitListKept()
{
    static VisitListKept kept;
    return kept;
}

// Switching to another repository drops the index and the making flag of the one before. The same
// repository returns early, so its index survives and its signals are not connected twice.
void adopt(CRMRepository &repository)
{
    VisitListKept &kept = visitListKept();
    if (kept.repository.data() == &repository)
        return;
    QObject::disconnect(kept.moved);
    QObject::disconnect(kept.closed);
    kept.repository = &repository;
    kept.index.reset();
    kept.making = false;
    // A signal naming the kept revision changes nothing: with 7 kept, 7 leaves the index and 8
    // lets it go.
    kept.moved = QObject::connect(&repository, &CRMRepository::revisionChanged, &repository, [](qint64 now) {
        if (visitListKept().revision != now)
            visitListKept().index.reset();
    });
    kept.closed = QObject::connect(&repository, &QObject::destroyed, &repository, [] {
        visitListKept().index.reset();
        visitListKept().making = false;
    });
}

// The flag falls and the list is emptied before the first call, because a waiter may start another
// making or wait again; what it appends then belongs to the next round.
void madeNow(qint64 revision, const std::exception_ptr &error)
{
    visitListKept().making = false;
    for (VisitListWaiter &waiter : std::exchange(visitListKept().waiters, {})) {
        if (waiter.receiver)
            waiter.then(revision, error);
    }
}

} // namespace

// Returns a reference, into the shared state or to own, so it must be used or copied before the
// kept index is replaced or reset.
const VisitListIndex &VisitListKeptIndex::previous(const CRMRepository &repository, const VisitListIndex &own)
{
    const VisitListKept &kept = visitListKept();
    return holds(repository) ? *kept.index : own;
}

void VisitListKeptIndex::keep(CRMRepository &repository, qint64 revision, const VisitListIndex &index)
{
    adopt(repository);
    VisitListKept &kept = visitListKept();
    kept.revision = revision;
    kept.index = index;
}

// Doesn't look at the revision; at() does.
bool VisitListKeptIndex::holds(const CRMRepository &repository)
{
    const VisitListKept &kept = visitListKept();
    return kept.index && kept.repository.data() == &repository;
}

std::optional<VisitListIndex> VisitListKeptIndex::at(const CRMRepository &repository, qint64 revision)
{
    const VisitListKept &kept = visitListKept();
    if (!holds(repository) || kept.revision != revision)
        return std::nullopt;
    return kept.index;
}

void VisitListKeptIndex::make(CRMRepository &repository, const CRMDataset &data, qint64 revision,
                              const VisitListIndex &previous, const ListFilter &filter,
                              const QList<VisitColumnSort> &order, CalendarDate today)
{
    // Must come before the flag is set, since adopting a new repository clears it.
    adopt(repository);
    visitListKept().making = true;
    // The job captures copies, so the pool thread touches neither the shared state nor the
    // caller's references. The repository is the receiver, not the list that asked.
    OffThread::run<VisitListIndex>(
        &repository,
        [data, previous, filter, order, today] {
            VisitListIndex index(data, previous);
            VisitListModel::firstShow(index, filter, order, today);
            return index;
        },
        [repository = &repository, revision](std::optional<VisitListIndex> index, const std::exception_ptr &error) {
            // One made for a revision gone by would hold on to its dataset.
            if (index && repository->revision() == revision)
                keep(*repository, revision, *index);
            madeNow(revision, error);
        });
}

bool VisitListKeptIndex::isMaking(const CRMRepository &repository)
{
    const VisitListKept &kept = visitListKept();
    return kept.making && kept.repository.data() == &repository;
}

// Only the end of a making calls the waiters. Registered with none under way, one stays until the
// next ends; a receiver gone by then is skipped.
void VisitListKeptIndex::whenMade(QObject *receiver, std::function<void(qint64, const std::exception_ptr &)> then)
{
    visitListKept().waiters.append({receiver, std::move(then)});
}
