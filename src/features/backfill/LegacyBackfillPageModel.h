#pragma once

#include "domain/backfill/LegacyBackfillApplyResult.h"
#include "domain/backfill/LegacyBackfillPlan.h"
#include "domain/backfill/LegacyReviewChoice.h"
#include "import/backfill/LegacyBackfillGate.h"
#include "engine/ledger/SyncCounts.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class LegacyBackfillServer;
class LegacyBackfillStore;

/**
 * The backfill page without widgets: the plan, the outbox counts, the last failure and the
 * last apply, the review choices and the apply. Plans once per repository revision while
 * shown (commits in a row merge into one read); a page shown again after a commit plans anew.
 */
class LegacyBackfillPageModel : public QObject
{
    Q_OBJECT

public:
    /** `server` is null for a store without sync; both must outlive the model. */
    LegacyBackfillPageModel(LegacyBackfillStore &store, LegacyBackfillServer *server,
                            bool showsDone, QObject *parent = nullptr);

    /** None until the first good read; a failed read keeps the plan before it. */
    const std::optional<LegacyBackfillPlan> &plan() const { return m_plan; }
    /** The plan's facts to create and its skipped ones, counted once per read. */
    int plannedFactCount() const { return m_plannedFacts; }
    int plannedRejectionCount() const { return m_plannedRejections; }
    const SyncCounts &counts() const { return m_counts; }
    /** The German text of the last failure; cleared only by a good decision or apply. */
    const std::optional<QString> &message() const { return m_message; }
    const std::optional<LegacyBackfillApplyResult> &result() const { return m_result; }
    bool showsDone() const { return m_showsDone; }
    void setShowsDone(bool shows) { m_showsDone = shows; }
    bool showsDetails() const { return m_showsDetails; }
    void setShowsDetails(bool shows) { m_showsDetails = shows; }
    bool hasServer() const { return m_server != nullptr; }

    /** None without a server or before its first session. */
    std::optional<QSet<QString>> serverFeatures() const;
    /** The gate with this session's server features and the counts last read. */
    LegacyBackfillGate gate() const;
    /** Rejections are written: the server takes them, or a test store without one. */
    bool rejectionsRecordable() const;
    int recordableRejections() const;
    /** The gate's reasons with the counts last read. */
    QStringList blockers() const;
    bool canApply() const;
    /** Every change went to the server: a server exists and the outbox holds nothing. */
    bool changesTransmitted() const;

    QString confirmTitle() const;
    QString confirmMessage() const;
    /** The status line: waiting, ready, left behind, or all done. */
    enum class Status { Waiting, Ready, LeftBehind, AllDone };
    Status status() const;

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void reload();
    /** Stores or clears the choice of the review item of this id. */
    void decide(const QString &itemID, std::optional<LegacyReviewChoice> choice);
    /** The choice a review item holds now: apply when planned, skip when rejected. */
    std::optional<LegacyReviewChoice> choiceOf(const LegacyFactItem &item) const;
    /** Reads the counts afresh and applies; false with the reason in message(). */
    bool apply();

Q_SIGNALS:
    /** Plan, counts, message or result changed. */
    void changed();

private:
    void revisionChanged();

    LegacyBackfillStore &m_store;
    LegacyBackfillServer *m_server;
    std::optional<LegacyBackfillPlan> m_plan;
    // The plan makes its fact lists on every call; the page asks for their sizes often.
    int m_plannedFacts = 0;
    int m_plannedRejections = 0;
    SyncCounts m_counts;
    std::optional<QString> m_message;
    std::optional<LegacyBackfillApplyResult> m_result;
    std::optional<qint64> m_loadedRevision;
    bool m_showsDone;
    bool m_showsDetails = false;
    bool m_shown = false;
    bool m_reloadQueued = false;
};
