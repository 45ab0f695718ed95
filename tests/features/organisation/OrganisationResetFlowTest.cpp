/*
 * Follows a reset of groups and flags from its texts through the page's model to the confirmation
 * sheet. OrganisationResetTexts turns counts into a summary or notice, and the sync state into a
 * reason that blocks the reset. TagManagementModel offers the preview and the blocker, carries out
 * the reset and empties the pins, or refuses with a message. The sheet shows counts and blocker
 * and runs a callback on its button, so it is tested here without a model.
 */
#include "features/organisation/OrganisationResetSheet.h"
#include "features/organisation/OrganisationResetTexts.h"
#include "features/organisation/tags/TagManagementModel.h"

#include "OrganisationPageFixture.h"

#include "features/lists/ListStateStore.h"


#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Expected in several tests: alone as the blocker, and with a sentence added as the message of a
// refused reset.
const QString resetAfterSync = u"Löschen ist nach dem ersten Abgleich dieser Sitzung möglich – "
                               u"bitte zuerst „Jetzt synchronisieren“."_s;

TEST(OrganisationResetTexts, SummaryCountsEveryKindAndTheNoticeSaysWhatWasRemoved)
{
    // The counts stand for groups, flags, old colour marks and assignments, in this order. Only 1
    // takes the singular; 0 takes the plural, as in "0 Flags".
    const std::pair<OrganisationResetPreview, QString> rows[] = {
        {{1, 0, 0, 1}, u"1 Gruppe, 0 Flags, 0 alte Farbmarkierungen, 1 Zuweisung"_s},
        {{2, 1, 1, 12}, u"2 Gruppen, 1 Flag, 1 alte Farbmarkierung, 12 Zuweisungen"_s},
    };
    for (const auto &[counts, summary] : rows) {
        EXPECT_EQ(OrganisationResetTexts::summary(counts), summary);
        EXPECT_EQ(OrganisationResetTexts::notice(counts),
                  u"Zurückgesetzt: "_s + summary + u". Wird mit dem nächsten Abgleich übertragen."_s);
    }
    EXPECT_EQ(OrganisationResetTexts::notice({}), u"Nichts zurückzusetzen."_s);
}

TEST(OrganisationResetTexts, WhatBlocksAReset)
{
    using Counts = OrganisationSyncState::LedgerCounts;
    const QString serverUpdate = u"Der Server kann Gruppen und Flags noch nicht löschen (Server-Update "
                                 u"1.7.2 fehlt). Archivieren geht weiterhin."_s;
    const QSet<QString> deletes{u"tagDeletion"_s};
    struct Case
    {
        const char *label;
        StoreEnvironment environment;
        // No value means that no session has taken place yet, which differs from a session whose
        // server lacks "tagDeletion".
        std::optional<QSet<QString>> features;
        // No value means that the ledger could not be read, which is not the same as counts of
        // zero.
        std::optional<Counts> counts;
        std::optional<QString> blocker;
    };
    // The counts are open, not transferred and conflicts, while the text names conflicts second:
    // {3, 1, 0} reads "3 offen, 0 Konflikte, 1 nicht übertragen". The first row has pending
    // changes and no session, yet development is not blocked. A ledger that cannot be read does
    // not block either.
    const Case cases[] = {
        {"development never asks the ledger", StoreEnvironment::Development, std::nullopt, Counts{3, 1, 2}, std::nullopt},
        {"no session yet", StoreEnvironment::Production, std::nullopt, Counts{}, resetAfterSync},
        {"server too old", StoreEnvironment::SyncTest, QSet<QString>{u"tags"_s}, Counts{}, serverUpdate},
        {"unsent changes", StoreEnvironment::Production, deletes, Counts{3, 1, 0},
         u"Zuerst synchronisieren: 3 offen, 0 Konflikte, 1 nicht übertragen."_s},
        {"conflicts", StoreEnvironment::Production, deletes, Counts{0, 0, 2},
         u"Zuerst synchronisieren: 0 offen, 2 Konflikte, 0 nicht übertragen."_s},
        {"nothing pending", StoreEnvironment::Production, deletes, Counts{}, std::nullopt},
        {"ledger unreadable", StoreEnvironment::Production, deletes, std::nullopt, std::nullopt},
    };
    for (const Case &row : cases) {
        // Puts the label into a failure's output, as all rows share the same expectation.
        SCOPED_TRACE(row.label);
        OrganisationSyncFake sync;
        sync.features = row.features;
        sync.protocol = 3;
        sync.counts = row.counts;
        EXPECT_EQ(OrganisationResetTexts::blocker(sync.gate(row.environment), sync), row.blocker);
    }
    // Without a sync engine nothing is pending and no session ever happened.
    const OrganisationSyncState &none = OrganisationSyncState::withoutEngine();
    EXPECT_EQ(none.ledgerCounts(), Counts{});
    EXPECT_EQ(OrganisationResetTexts::blocker(none.gate(StoreEnvironment::Production), none), resetAfterSync);
}

using OrganisationResetFlowTest = OrganisationPageFixture;

TEST_F(OrganisationResetFlowTest, TheNoticeCountsWhatTheResetReallyRemovedAndPinsAreEmptied)
{
    TagDefinitionMO *group = define(u"group"_s, u"Stammkunde"_s);
    assign(group, client);
    pins.togglePin(*group->id());

    // One group and one assignment, the one made above.
    ASSERT_EQ(page().resetPreview(), (OrganisationResetPreview{1, 0, 0, 1}));
    // Changed after the preview: the reset finds no tag on a card any more.
    repository().setTag(*group->id(), client, false);
    page().reset();
    // The notice has 0 assignments where the preview had 1, so it comes from the reset itself and
    // not from the earlier counts.
    EXPECT_EQ(page().notice(), u"Zurückgesetzt: 1 Gruppe, 0 Flags, 0 alte Farbmarkierungen, 0 "
                               u"Zuweisungen. Wird mit dem nächsten Abgleich übertragen."_s);
    EXPECT_TRUE(pins.pinnedGroups().isEmpty());
    EXPECT_TRUE(page().rows(TagKindValue::Group).isEmpty());

    // Pins the id of a group that the reset has already removed. A reset that finds nothing to
    // remove must still empty the pins.
    pins.togglePin(*group->id());
    page().reset();
    EXPECT_EQ(page().notice(), u"Nichts zurückzusetzen."_s);
    EXPECT_TRUE(pins.pinnedGroups().isEmpty());
    EXPECT_FALSE(page().message());
}

TEST(OrganisationResetRefusal, ARefusedResetLeavesPinsAndNotice)
{
    RepositoryStore store(StoreEnvironment::Production);
    TagDefinitionMO *group = addTagDefinition(store.context(), u"group"_s);
    store.context().save();
    OrganisationSyncFake sync;
    ListStateStore pins(u"refused"_s, nullptr);
    pins.togglePin(*group->id());
    TagManagementModel page(store.repository, &pins, sync);

    // The preview is available although the reset is blocked; only reset() refuses.
    EXPECT_EQ(page.resetPreview(), (OrganisationResetPreview{1, 0, 0, 0}));
    EXPECT_EQ(page.resetBlocker(), resetAfterSync);
    page.reset();
    EXPECT_EQ(page.message(), resetAfterSync + u" Es wurde nichts gespeichert."_s);
    // The refusal comes before anything is changed, so the pin is still there and no notice claims
    // a removal.
    EXPECT_EQ(pins.pinnedGroups(), QList<QUuid>{*group->id()});
    EXPECT_FALSE(page.notice());

    store.persistence.close();
    // With the store closed there are no counts, and the preview returns nothing instead of zeros.
    // The message is checked after this call, when the refusal from above must no longer be
    // showing.
    EXPECT_FALSE(page.resetPreview());
    EXPECT_NE(page.message(), resetAfterSync + u" Es wurde nichts gespeichert."_s);
}

TEST(OrganisationResetSheet, ShowsCountsBlocksWhenItMustAndResetsOnlyOnItsButton)
{
    const QString untouched = u"Nicht betroffen: Kunden, Kontakte, Tiere, Besuche, Notizen, Angaben "
                              u"zum Tier, Termineingang und Importdaten. Die eingebauten Farben "
                              u"bleiben verfügbar – nur ihre Zuweisungen werden entfernt."_s;
    // Shared by the callbacks of all three sheets, so the count shows whether closing or clicking
    // ran one.
    int resets = 0;
    OrganisationResetSheet sheet({1, 0, 0, 1}, std::nullopt, [&] { ++resets; });
    EXPECT_EQ(sheet.rows(), (QList<std::pair<QString, QString>>{{u"Gruppen"_s, u"1"_s},
                                                                {u"Flags"_s, u"0"_s},
                                                                {u"Alte Farbmarkierungen"_s, u"0"_s},
                                                                {u"Aktive Zuweisungen"_s, u"1"_s}}));
    EXPECT_TRUE(sheet.texts().contains(u"Entfernt werden – auf allen Geräten nach dem Abgleich:"_s));
    EXPECT_TRUE(sheet.texts().contains(untouched));
    EXPECT_TRUE(sheet.resetButton()->isEnabled());
    EXPECT_EQ(sheet.resetButton()->text(), u"Endgültig zurücksetzen"_s);
    sheet.open();
    // Escape closes the sheet without running the callback. The same sheet can then be opened
    // again and confirmed.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(resets, 0);
    sheet.open();
    sheet.resetButton()->click();
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(sheet.isVisible());

    // Zero counts replace the rows with a sentence and disable the button, even though nothing
    // blocks the reset.
    OrganisationResetSheet empty({}, std::nullopt, [&] { ++resets; });
    EXPECT_TRUE(empty.rows().isEmpty());
    EXPECT_TRUE(empty.texts().contains(u"Es gibt keine Gruppen, Flags, alten Farbmarkierungen oder "
                                       u"Zuweisungen – nichts zurückzusetzen."_s));
    EXPECT_FALSE(empty.resetButton()->isEnabled());

    const QString blocker = u"Zuerst synchronisieren: 3 offen, 0 Konflikte, 1 nicht übertragen."_s;
    // Two flags could be removed here, so the disabled button is due to the blocker and not to
    // empty counts.
    OrganisationResetSheet blocked({0, 2, 0, 0}, blocker, [&] { ++resets; });
    EXPECT_TRUE(blocked.texts().contains(blocker));
    EXPECT_FALSE(blocked.resetButton()->isEnabled());
}

} // namespace
