#include "SyncSoak.h"

#include "support/sync/TestSyncCertificates.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Three short seeds keep this to seconds: seeds that within a hundred steps reach a visit's care
// products taken from the server and a trashing let go. scripts/sync-soak.sh runs many long ones.
int syncSoakSetting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

TEST(SyncSoakTest, storesAndServerAgreeOnceEveryDeviceSettled)
{
    const TestSyncCertificates certificates;
    const auto first = quint32(syncSoakSetting("TANDOR_SOAK_FIRST_SEED", 4));
    const int seeds = syncSoakSetting("TANDOR_SOAK_SEEDS", 3);
    const int steps = syncSoakSetting("TANDOR_SOAK_STEPS", 100);
    const bool withTrail = qEnvironmentVariableIsSet("TANDOR_SOAK_TRAIL");
    // What the seeds must reach between them: refusals, and the users sending refused changes
    // again and letting them go, records that live on one computer only among them.
    QHash<QString, int> reached;
    static const QStringList reachable{u"server refuses "_s, u" sends again "_s, u" lets go "_s,
                                       u"(local_only)"_s};
    for (quint32 seed = first; seed < first + quint32(seeds); ++seed) {
        SyncSoakOutcome outcome;
        try {
            outcome = runSyncSoak(certificates, seed, steps);
        } catch (const std::exception &error) {
            ADD_FAILURE() << "seed " << seed << " with " << steps << " steps stopped: " << error.what();
            continue;
        }
        for (const QString &line : std::as_const(outcome.trail)) {
            for (const QString &step : reachable)
                reached[step] += line.contains(step) ? 1 : 0;
        }
        if (outcome.differences.isEmpty())
            continue;
        const QString details = withTrail
            ? u"\n"_s + outcome.trail.join(u'\n') + u"\n"_s + outcome.differences.join(u'\n')
            : QString();
        ADD_FAILURE() << "seed " << seed << " with " << steps << " steps: "
                      << outcome.differences.first().toStdString() << " ("
                      << outcome.differences.size() << " differences; TANDOR_SOAK_FIRST_SEED=" << seed
                      << " TANDOR_SOAK_SEEDS=1 TANDOR_SOAK_STEPS=" << steps
                      << " TANDOR_SOAK_TRAIL=1 shows it step by step)" << details.toStdString();
    }
    if (qEnvironmentVariableIsSet("TANDOR_SOAK_REACHED")) {
        for (const QString &step : reachable)
            qInfo("%s: %d", qUtf8Printable(step), reached.value(step));
    }
    if (first != 4 || seeds != 3 || steps != 100)
        return;
    for (const QString &step : reachable)
        EXPECT_GT(reached.value(step), 0) << "the default seeds never reach: " << step.toStdString();
}

} // namespace
