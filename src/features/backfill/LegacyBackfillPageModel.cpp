/*
 * Keeps the plan and the outbox counts in step with the store and derives from them what may be
 * applied and what the confirmation says. A store commit queues one reload(), which replaces plan
 * and counts and emits changed(); decide() and apply() write through the store and leave m_plan as
 * it is until the next reload(). Failures of these calls end as text in m_message, not as
 * exceptions.
 */
#include "features/backfill/LegacyBackfillPageModel.h"

#include "base/app/Logging.h"
#include "domain/backfill/LegacyBackfillIdentity.h"
#include "features/backfill/LegacyBackfillServer.h"
#include "features/backfill/LegacyBackfillStore.h"
#include "features/backfill/LegacyBackfillTexts.h"
#include "persistence/errors/UserFacingMessage.h"

#include <QtCore/QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

LegacyBackfillPageModel::LegacyBackfillPageModel(LegacyBackfillStore &store,
                                                 LegacyBackfillServer *server, bool showsDone,
                                                 QObject *parent)
    : QObject(parent), m_store(store), m_server(server), m_showsDone(showsDone)
{
    connect(&store, &LegacyBackfillStore::revisionChanged, this,
            &LegacyBackfillPageModel::revisionChanged);
}

std::optional<QSet<QString>> LegacyBackfillPageModel::serverFeatures() const
{
    return m_server ? m_server->serverFeatures() : std::nullopt;
}

LegacyBackfillGate LegacyBackfillPageModel::gate() const
{
    return {m_store.environment(), serverFeatures(), m_counts};
}

bool LegacyBackfillPageModel::rejectionsRecordable() const
{
    return gate().writesRejections();
}

// All or nothing: with 3 planned rejections this gives 3 when the gate writes rejections, else 0.
int LegacyBackfillPageModel::recordableRejections() const
{
    if (!m_plan || !rejectionsRecordable())
        return 0;
    return m_plannedRejections;
}

QStringList LegacyBackfillPageModel::blockers() const
{
    return gate().blockers();
}

// Rejections that cannot be recorded do not count as work: 0 facts and 2 such rejections give
// false even without a blocker.
bool LegacyBackfillPageModel::canApply() const
{
    if (!m_plan || !blockers().isEmpty())
        return false;
    return m_plannedFacts > 0 || recordableRejections() > 0;
}

bool LegacyBackfillPageModel::changesTransmitted() const
{
    return m_server && m_counts.pending == 0 && m_counts.failed == 0;
}

QString LegacyBackfillPageModel::confirmTitle() const
{
    if (!m_plan)
        return LegacyBackfillTexts::confirmTitle(0, 0);
    return LegacyBackfillTexts::confirmTitle(m_plannedFacts, recordableRejections());
}

QString LegacyBackfillPageModel::confirmMessage() const
{
    // Splits the planned rejections for the text: 3 of them become 3 recordable and 0 local, or 0
    // recordable and 3 local.
    const int rejections = m_plan ? m_plannedRejections : 0;
    const int recordable = recordableRejections();
    return LegacyBackfillTexts::confirmMessage(hasServer(), recordable, rejections - recordable);
}

// The order decides: one open review item gives Waiting even when facts are ready to be written.
// Blockers are not looked at, so Ready does not imply canApply().
LegacyBackfillPageModel::Status LegacyBackfillPageModel::status() const
{
    if (!m_plan)
        return Status::Waiting;
    if (m_plan->openReviewCount() > 0)
        return Status::Waiting;
    if (m_plannedFacts > 0 || recordableRejections() > 0)
        return Status::Ready;
    // Done only when nothing is held back, unreadable or kept on this device alone.
    if (m_plan->nothingLeftOpen())
        return Status::AllDone;
    return Status::LeftBehind;
}

void LegacyBackfillPageModel::setShown(bool shown)
{
    m_shown = shown;
    // An empty m_loadedRevision differs from every revision, so the first showing and the first
    // one after a failed read both load.
    if (shown && m_loadedRevision != m_store.revision())
        reload();
}

void LegacyBackfillPageModel::revisionChanged()
{
    // A hidden page plans when shown again; commits in a row give one read.
    if (!m_shown || m_reloadQueued)
        return;
    m_reloadQueued = true;
    // Runs once control is back in the event loop, so three commits in a row give one reload. The
    // flag falls before reload(), so that a commit arriving during the read can queue another.
    QTimer::singleShot(0, this, [this] {
        m_reloadQueued = false;
        if (m_shown)
            reload();
    });
}

void LegacyBackfillPageModel::reload()
{
    // Taken before the read: a commit that comes in between leaves the stored revision behind, and
    // the next showing reads again.
    const qint64 revision = m_store.revision();
    try {
        m_plan = m_store.readPlan();
        m_plannedFacts = int(m_plan->plannedFacts().size());
        m_plannedRejections = int(m_plan->plannedRejections().size());
    } catch (...) {
        qCWarning(lcApp, "The backfill plan could not be read");
        m_message = UserFacingMessage::text(std::current_exception());
        // Without a loaded revision the next showing tries again, even if the store has not
        // changed.
        m_loadedRevision.reset();
        Q_EMIT changed();
        return;
    }
    m_loadedRevision = revision;
    try {
        m_counts = m_store.readCounts();
    } catch (...) {
        qCWarning(lcApp, "The outbox counts could not be read");
        m_message = UserFacingMessage::text(std::current_exception());
        // The new plan stays although the counts are still the old ones; the reset makes the next
        // showing read both again.
        m_loadedRevision.reset();
    }
    Q_EMIT changed();
}

void LegacyBackfillPageModel::decide(const QString &itemID, std::optional<LegacyReviewChoice> choice)
{
    if (!m_plan)
        return;
    const QList<LegacyFactItem> items = m_plan->reviewItems();
    const auto item = std::find_if(items.cbegin(), items.cend(),
                                   [&itemID](const LegacyFactItem &each) { return each.id() == itemID; });
    // The item left the plan since its row was shown.
    if (item == items.cend())
        return;
    try {
        // The choice is stored under a key made of field and source key, not under the item id
        // that the row passes in.
        m_store.setDecision(LegacyBackfillIdentity::decisionKey(item->field, item->sourceKey), choice);
        m_message.reset();
    } catch (...) {
        m_message = UserFacingMessage::text(std::current_exception());
    }
    Q_EMIT changed();
}

// Reads the choice back from the planned outcome; other outcomes give none, which the row shows as
// "offen".
std::optional<LegacyReviewChoice> LegacyBackfillPageModel::choiceOf(const LegacyFactItem &item) const
{
    switch (item.outcome.kind) {
    case LegacyFactOutcome::Kind::Create:
        return LegacyReviewChoice::Apply;
    case LegacyFactOutcome::Kind::Reject:
        return LegacyReviewChoice::Skip;
    default:
        return std::nullopt;
    }
}

bool LegacyBackfillPageModel::apply()
{
    // The gate must see the outbox as it is now, not as the last reload found it.
    SyncCounts fresh;
    try {
        fresh = m_store.readCounts();
    } catch (...) {
        qCWarning(lcApp, "The outbox counts could not be read before the backfill");
        m_message = UserFacingMessage::text(std::current_exception())
            + u" Es wurde nichts übernommen."_s;
        Q_EMIT changed();
        return false;
    }
    // Must come before gate() below, which copies m_counts.
    m_counts = fresh;
    try {
        m_result = m_store.apply(gate());
    } catch (...) {
        m_message = UserFacingMessage::text(std::current_exception());
        Q_EMIT changed();
        return false;
    }
    m_message.reset();
    // Reached only after a successful apply, so a refused or failed one starts no pass.
    if (m_server)
        m_server->startPass();
    Q_EMIT changed();
    return true;
}

#include "moc_LegacyBackfillPageModel.cpp"
