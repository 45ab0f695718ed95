#include "repositories/CRMRepository.h"

#include "base/app/Logging.h"
#include "base/thread/OffThread.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/StoreMetadataAccess.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CommitHook.h"
#include "repositories/KeptClientList.h"
#include "repositories/KeptDataset.h"
#include "repositories/KeptImportReview.h"
#include "repositories/KeptIntakes.h"
#include "repositories/KeptShop.h"
#include "repositories/KeptPetList.h"
#include "repositories/KeptTagIndex.h"

#include <QtCore/QScopeGuard>

#include <tuple>

namespace {

/** Lets go of the values together on the pool. */
template <typename... T>
void releaseTogether(T &&...values)
{
    OffThread::release(std::make_shared<std::tuple<std::decay_t<T>...>>(std::forward<T>(values)...));
}

/** Refusals the user can act on are shown, not logged. */
bool isUserRefusal(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CRMError &refusal) {
        switch (refusal.kind()) {
        case CRMError::Kind::Validation:
        case CRMError::Kind::EditConflict:
        case CRMError::Kind::TagInvalid:
        case CRMError::Kind::ShopInvalid:
        case CRMError::Kind::RecordDeleted:
        case CRMError::Kind::TrashNotAllowed:
            return true;
        default:
            return false;
        }
    } catch (...) {
        return false;
    }
}

/** The failure that led here is what the caller needs to hear; a failed rollback only goes to the log. */
void discardChanges(StoreContext &context)
{
    try {
        context.rollback();
    } catch (const std::exception &error) {
        qCCritical(lcRepository, "Rollback failed: %s",
                   qUtf8Printable(ErrorSummary::of(error).text()));
    }
}

/** Clears the commit's flags however it ends. */
class CommitScope
{
public:
    CommitScope(bool &committing, bool &nestedRefused)
        : m_committing(committing), m_nestedRefused(nestedRefused)
    {
        m_committing = true;
    }
    ~CommitScope()
    {
        m_committing = false;
        m_nestedRefused = false;
    }
    CommitScope(const CommitScope &) = delete;
    CommitScope &operator=(const CommitScope &) = delete;

private:
    bool &m_committing;
    bool &m_nestedRefused;
};

/** The commit is kept whatever these do: a failure only goes to the log. */
void runAfterSave(const std::vector<std::function<void()>> &actions)
{
    for (const std::function<void()> &action : actions) {
        try {
            action();
        } catch (const std::exception &error) {
            qCWarning(lcRepository, "Work after a save failed: %s",
                      qUtf8Printable(ErrorSummary::of(error).text()));
        }
    }
}

} // namespace

CRMRepository::CRMRepository(PersistenceController &persistence,
                             std::shared_ptr<CommitHook> commitHook, Clock clock, QObject *parent)
    : QObject(parent), m_keptDataset(std::make_unique<KeptDataset>()),
      m_keptClientList(std::make_unique<KeptClientList>()),
      m_keptPetList(std::make_unique<KeptPetList>()),
      m_keptIntakes(std::make_unique<KeptIntakes>()),
      m_keptImportReview(std::make_unique<KeptImportReview>()),
      m_keptShop(std::make_unique<KeptShop>()),
      m_keptTagIndex(std::make_unique<KeptTagIndex>()), m_persistence(persistence),
      m_commitHook(std::move(commitHook)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

CRMRepository::~CRMRepository()
{
    // What the reads of a large store keep takes tens of milliseconds to free, and a repository
    // goes when the window is built anew after a reopening: freed on the pool instead.
    releaseTogether(std::move(m_datasetCache), std::move(m_keptDataset), std::move(m_deletionIndexCache),
                    std::move(m_keptClientList), std::move(m_keptPetList), std::move(m_intakeOverviewCache),
                    std::move(m_keptIntakes), std::move(m_keptImportReview), std::move(m_keptShop),
                    std::move(m_importOverviewCache), std::move(m_keptTagIndex));
}

void CRMRepository::setCommitHook(std::shared_ptr<CommitHook> commitHook)
{
    m_commitHook = std::move(commitHook);
}

void CRMRepository::runCommit(MutationOrigin origin,
                              const std::function<void(const CommitContext &)> &body)
{
    if (m_persistence.isClosed())
        throw CRMError::storeClosed();
    StoreContext &context = m_persistence.context();
    if (m_committing || context.hasChanges()) {
        // A commit inside a commit has just discarded the outer one's work, so that one
        // must fail too, even if its body goes on.
        m_nestedCommitRefused = m_committing;
        discardChanges(context);
        throw CRMError::plain(CRMError::Kind::UnexpectedPendingChanges);
    }

    bool saved = false;
    std::vector<std::function<void()>> afterSave;
    {
        const CommitScope scope(m_committing, m_nestedCommitRefused);
        try {
            saved = commitSteps(context, origin, body, afterSave);
        } catch (...) {
            failCommit(context, std::current_exception());
        }
    }
    runAfterSave(afterSave);
    // Announced only now, so that a view reloading in its slot runs after the commit.
    if (saved) {
        ++m_revision;
        Q_EMIT revisionChanged(m_revision);
    }
}

bool CRMRepository::commitSteps(StoreContext &context, MutationOrigin origin,
                                const std::function<void(const CommitContext &)> &body,
                                std::vector<std::function<void()>> &afterSave)
{
    // The body's reads and the save share one transaction: one snapshot, one lock.
    context.beginCommit();
    StoreMetadataMO *metadata = StoreMetadataAccess::fetch(context);
    if (!metadata)
        throw CRMError::storeMetadataMissing();
    const CommitContext commit{context, *metadata, m_clock(), origin, &afterSave};
    m_runningAfterSave = &afterSave;
    const auto forget = qScopeGuard([this] { m_runningAfterSave = nullptr; });
    body(commit);
    if (m_nestedCommitRefused)
        throw CRMError::plain(CRMError::Kind::UnexpectedPendingChanges);
    if (!context.hasChanges()) {
        // Writes that cancelled out may still hold the store's transaction open.
        context.rollback();
        return false;
    }
    if (m_commitHook)
        m_commitHook->beforeSave(context);
    return context.save();
}

void CRMRepository::failCommit(StoreContext &context, const std::exception_ptr &error)
{
    discardChanges(context);
    const std::exception_ptr wrapped = CRMError::wrap(error);
    if (!isUserRefusal(wrapped)) {
        qCCritical(lcRepository, "Commit failed and was rolled back: %s",
                   qUtf8Printable(ErrorSummary::of(error).text()));
    }
    std::rethrow_exception(wrapped);
}

#include "moc_CRMRepository.cpp"
