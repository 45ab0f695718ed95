/*
 * Checks when deletes are refused and which visit features are visible, given the store's
 * environment and what the server has announced. One table runs the gate, the two visibility
 * questions and the delete entry's look over the same inputs, so they cannot drift apart
 * unnoticed. A last test covers a state without any server knowledge.
 */
#include "TrashScreenFixture.h"

#include "features/trash/CurrentTrashGate.h"
#include "features/trash/TrashDeletionFlow.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using GateNames = std::optional<QSet<QString>>;

const QString gateRefusal = TrashScreenFixture::serverTrashRefusal();

TEST(CurrentTrashGate, DecidesByEnvironmentServerFeaturesAndCoverage)
{
    using E = StoreEnvironment;
    const QSet<QString> care{u"visitCareProducts"_s};
    const QSet<QString> blades{u"visitClipperBlades"_s};
    struct Row
    {
        E environment;
        // `{}` in the table is nullopt, a server not heard from; `QSet<QString>{}` is a known but
        // empty answer. Neither opens the gate of a synced store.
        GateNames features;
        GateNames coverage;
        bool refused;
        bool careProducts;
        bool clipperBlades;
    };
    // The first three environments ignore the server. For SyncTest and Production, "trash" in
    // either set lifts the refusal, while the visit features look at the coverage. Clipper blades
    // need care products as well: `blades` alone shows neither, `care + blades` shows both.
    const Row rows[] = {
        {E::Development, {}, {}, false, true, true},
        {E::Test, QSet<QString>{}, QSet<QString>{}, false, true, true},
        {E::ImportReview, {}, {}, false, true, true},
        {E::SyncTest, {}, {}, true, false, false},
        {E::Production, {}, {}, true, false, false},
        {E::SyncTest, QSet<QString>{u"trash"_s}, QSet<QString>{}, false, false, false},
        {E::Production, QSet<QString>{}, QSet<QString>{u"trash"_s}, false, false, false},
        {E::SyncTest, {}, care, true, true, false},
        {E::SyncTest, QSet<QString>{}, blades, true, false, false},
        {E::Production, {}, care + blades, true, true, true},
    };
    for (const Row &row : rows) {
        RepositoryStore store(row.environment);
        TrashTestSync sync;
        sync.features = row.features;
        sync.capabilities = row.coverage;
        const std::string label = enumRawValue(row.environment).toStdString();

        const TrashGate gate = CurrentTrashGate::of(store.repository, sync);
        EXPECT_EQ(gate.environment, row.environment);
        EXPECT_EQ(gate.refusal(), row.refused ? std::optional(gateRefusal) : std::nullopt) << label;
        EXPECT_EQ(CurrentTrashGate::careProductsVisible(store.repository, sync), row.careProducts)
            << label;
        EXPECT_EQ(CurrentTrashGate::clipperBladesVisible(store.repository, sync), row.clipperBlades)
            << label;

        // The delete entry is drawn from the same gate.
        const TrashDeletionFlow flow(store.repository, sync);
        // Holds the enabled flag and the tool tip, which is the refusal itself when the gate is
        // closed.
        const TrashDeletionFlow::EntryLook look{
            !row.refused,
            row.refused ? gateRefusal : u"In den Papierkorb legen (7 Tage wiederherstellbar)"_s};
        EXPECT_EQ(flow.entryLook(), look) << label;
    }
}

TEST(CurrentTrashGate, WithoutASyncEngineNothingIsKnownOfTheServer)
{
    const RepositoryStore store(StoreEnvironment::SyncTest);
    const TrashGate gate = CurrentTrashGate::of(store.repository, TrashSyncState::notYetKnown());
    EXPECT_EQ(gate.serverFeatures, std::nullopt);
    EXPECT_EQ(gate.coverage, std::nullopt);
    EXPECT_EQ(gate.refusal(), gateRefusal);
}

} // namespace
