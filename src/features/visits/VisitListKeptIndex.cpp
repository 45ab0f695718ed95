#include "features/visits/VisitListKeptIndex.h"

#include "domain/lists/VisitListIndex.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QPointer>

#include <optional>

namespace {

struct VisitListKept
{
    ~VisitListKept()
    {
        QObject::disconnect(moved);
        QObject::disconnect(closed);
    }

    QPointer<CRMRepository> repository;
    qint64 revision = -1;
    std::optional<VisitListIndex> index;
    QMetaObject::Connection moved;
    QMetaObject::Connection closed;
};

VisitListKept &visitListKept()
{
    static VisitListKept kept;
    return kept;
}

} // namespace

const VisitListIndex &VisitListKeptIndex::previous(const CRMRepository &repository, const VisitListIndex &own)
{
    const VisitListKept &kept = visitListKept();
    return holds(repository) ? *kept.index : own;
}

void VisitListKeptIndex::keep(CRMRepository &repository, qint64 revision, const VisitListIndex &index)
{
    VisitListKept &kept = visitListKept();
    if (kept.repository.data() != &repository) {
        QObject::disconnect(kept.moved);
        QObject::disconnect(kept.closed);
        kept.repository = &repository;
        kept.moved = QObject::connect(&repository, &CRMRepository::revisionChanged, &repository, [](qint64 now) {
            if (visitListKept().revision != now)
                visitListKept().index.reset();
        });
        kept.closed = QObject::connect(&repository, &QObject::destroyed, &repository,
                                       [] { visitListKept().index.reset(); });
    }
    kept.revision = revision;
    kept.index = index;
}

bool VisitListKeptIndex::holds(const CRMRepository &repository)
{
    const VisitListKept &kept = visitListKept();
    return kept.index && kept.repository.data() == &repository;
}
