/*
 * Checks the wording of the settings overview by calling its static functions with plain values,
 * so no store, updater or window is needed. Most tests are tables: a row holds the input and the
 * exact German text, and for status lines also the symbol and tone. The data page rows take a
 * backfill plan put together by two small helpers. The booking rows are ordered like the decision
 * they test, from the unknown state to the detailed health report.
 */
#include "features/settings/BookingTransferSummary.h"
#include "features/settings/SettingsOverviewModel.h"
#include "features/settings/SyncSummary.h"

#include "domain/backfill/LegacyBackfillPlan.h"
#include "domain/calendar/TimestampFormatting.h"
#include "engine/ledger/SyncCounts.h"
#include "engine/ledger/SyncIdentity.h"
#include "sync/protocol/BookingHealth.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Env = StoreEnvironment;

// Wraps an outcome in an otherwise default item, as the outcome is what these tests vary.
LegacyFactItem settingsSummaryItem(LegacyFactOutcome outcome)
{
    LegacyFactItem item;
    item.outcome = std::move(outcome);
    return item;
}

// Builds a plan with one weight item per outcome and leaves the rest of the plan at its defaults.
// Three outcomes thus give three weights, in the order of the list.
LegacyBackfillPlan settingsPlanOf(const QList<LegacyFactOutcome> &outcomes)
{
    LegacyBackfillPlan plan;
    for (const LegacyFactOutcome &outcome : outcomes)
        plan.weights.append(settingsSummaryItem(outcome));
    return plan;
}

} // namespace

// Zero takes the plural like any number above one: 0 Gruppen, 1 Gruppe, 3 Gruppen. The two nouns
// are inflected independently, which the rows show by pairing a singular with a plural.
TEST(SettingsSummaries, CountGroupsAndFlagsWithTheSingularOnlyForOne)
{
    const struct
    {
        int groups;
        int flags;
        QString text;
    } cases[] = {
        {1, 0, u"1 Gruppe · 0 Flags · Farben eingebaut"_s},
        {3, 1, u"3 Gruppen · 1 Flag · Farben eingebaut"_s},
        {0, 2, u"0 Gruppen · 2 Flags · Farben eingebaut"_s},
    };
    for (const auto &row : cases)
        EXPECT_EQ(SettingsOverviewModel::organisationSummary(row.groups, row.flags), row.text);
}

// The spelling switch changes the first part of the text alone. Correction and capitalisation are
// named as stored settings in both cases, whatever the switch says.
TEST(SettingsSummaries, NameTheStoredSettingsAsLinuxKeepsThem)
{
    EXPECT_EQ(SettingsOverviewModel::textInputSummary(true),
              u"Rechtschreibung an · Korrektur, Großschreibung: nur gespeichert"_s);
    EXPECT_EQ(SettingsOverviewModel::textInputSummary(false),
              u"Rechtschreibung aus · Korrektur, Großschreibung: nur gespeichert"_s);
    const std::pair<AppearanceMode, QString> modes[] = {
        {AppearanceMode::System, u"Erscheinungsbild: System"_s},
        {AppearanceMode::Light, u"Erscheinungsbild: Hell"_s},
        {AppearanceMode::Dark, u"Erscheinungsbild: Dunkel"_s}};
    for (const auto &[mode, text] : modes)
        EXPECT_EQ(SettingsOverviewModel::appearanceSummary(mode), text);
}

// The version text is passed through unchanged; channel and schedule are appended to it. The
// schedule has three wordings for two flags, because a missing configuration outranks the
// automatic setting.
TEST(SettingsSummaries, SayHowUpdatesAreLookedFor)
{
    const struct
    {
        UpdateChannel channel;
        bool configured;
        bool automatic;
        QString text;
    } cases[] = {
        {UpdateChannel::Production, true, true, u"2.0 (200) · Kanal Produktiv · täglich automatisch"_s},
        {UpdateChannel::Test, true, false, u"2.0 (200) · Kanal TEST (nur Testversionen) · nur manuell"_s},
        // Without a set-up channel the machinery never runs, whatever the setting says.
        {UpdateChannel::Production, false, true, u"2.0 (200) · Kanal Produktiv · nicht eingerichtet"_s},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(SettingsOverviewModel::updateSummary(u"2.0 (200)"_s, row.channel, row.configured,
                                                       row.automatic),
                  row.text);
    }
}

// The environment decides first: development, automatic test and import review have a fixed text
// even when a plan is given. For sync test and production the plan decides, and a null plan gives
// the general wording.
TEST(SettingsSummaries, SayWhatTheDataPageHoldsPerStoreAndBackfillState)
{
    // Two outcomes need review and one is ready to be created. The expected text says 2, so the
    // third is not counted as waiting, and waiting items win over decided ones.
    const PlannedLegacyFact fact;
    const LegacyBackfillPlan open = settingsPlanOf({LegacyFactOutcome::needsReview(u"unsicher"_s),
                                            LegacyFactOutcome::needsReview(u"unsicher"_s),
                                            LegacyFactOutcome::create(fact)});
    // A rejection is a decision that still has to be carried out, so this plan is not finished
    // yet.
    const LegacyBackfillPlan decided = settingsPlanOf({LegacyFactOutcome::reject(fact)});
    // A fact that already exists needs neither a decision nor a write, which makes the plan
    // complete.
    const LegacyBackfillPlan done = settingsPlanOf({LegacyFactOutcome::alreadyExists(u"da"_s)});
    const struct
    {
        Env environment;
        // Borrowed from the plans above, which outlive the table; null means there is no plan.
        const LegacyBackfillPlan *plan;
        SettingsSummary summary;
    } cases[] = {
        {Env::Development, &open, SettingsSummary::plain(u"Importdaten, Datenbank wechseln"_s)},
        {Env::Test, nullptr, SettingsSummary::plain(u"Importdaten, Datenbank wechseln"_s)},
        {Env::ImportReview, &open,
         SettingsSummary::plain(u"Importprüfung · Sicherungen der Importdatenbank"_s)},
        {Env::Production, nullptr, SettingsSummary::plain(u"Alte Tierdaten, Importdaten"_s)},
        {Env::SyncTest, &open,
         SettingsSummary::status(u"Alte Tierdaten: 2 warten auf Entscheidung"_s,
                                 u"hand.raised.fill"_s, StatusTone::Attention)},
        {Env::Production, &decided,
         SettingsSummary::plain(u"Alte Tierdaten: entschieden, noch nicht übernommen"_s)},
        {Env::Production, &done, SettingsSummary::plain(u"Alte Tierdaten: alles erledigt"_s)},
    };
    for (const auto &row : cases) {
        const SettingsSummary summary = SettingsOverviewModel::dataSummary(row.environment, row.plan);
        EXPECT_EQ(summary, row.summary) << summary.text.toStdString();
    }
}

// The words are written out here because they appear in longer texts, such as the version line of
// the app card.
TEST(SettingsSummaries, NameEveryStoreKindInOneWord)
{
    const std::pair<Env, QString> words[] = {
        {Env::Development, u"Entwicklung"_s}, {Env::Test, u"Automatischer Test"_s},
        {Env::ImportReview, u"Importprüfung"_s}, {Env::SyncTest, u"TEST"_s},
        {Env::Production, u"Produktiv"_s}};
    for (const auto &[environment, word] : words)
        EXPECT_EQ(SettingsOverviewModel::environmentWord(environment), word);
}

// A missing identity and an identity without a label both read as not connected. The counts are
// still shown in the second case, so they do not depend on the label.
TEST(SettingsSummaries, NameTheDeviceAndItsQueueCounts)
{
    SyncIdentity unlabelled;
    SyncIdentity labelled;
    labelled.deviceLabel = u"Empfang"_s;
    SyncCounts counts;
    counts.pending = 3;
    counts.failed = 1;
    counts.conflicts = 2;
    // Set to a number unlike the others, and expected nowhere in the line: acknowledged entries
    // are not shown.
    counts.acknowledged = 40;
    EXPECT_EQ(SyncSummary::deviceLine(std::nullopt, {}), u"Gerät: noch nicht verbunden · 0 ausstehend · 0 fehlerhaft · 0 Konflikt(e)"_s);
    EXPECT_EQ(SyncSummary::deviceLine(unlabelled, counts), u"Gerät: noch nicht verbunden · 3 ausstehend · 1 fehlerhaft · 2 Konflikt(e)"_s);
    EXPECT_EQ(SyncSummary::deviceLine(labelled, counts), u"Gerät: Empfang · 3 ausstehend · 1 fehlerhaft · 2 Konflikt(e)"_s);
}

// The checks run in a fixed order: no protocol known, feature not offered, no health report, and
// then mode and level together. The first rows pass a healthy report as well, so they fail if the
// report is looked at too early.
TEST(SettingsSummaries, TellTheBookingTakeoverByTheFirstCaseThatHolds)
{
    const QSet<QString> bookings{u"bookings"_s};
    // Builds a report from mode and level; without a third argument the last run is absent.
    const auto health = [](const QString &mode, const QString &level,
                           std::optional<QString> lastSuccess = std::nullopt) {
        BookingHealth made;
        made.mode = mode;
        made.level = level;
        made.lastSuccessAt = std::move(lastSuccess);
        return made;
    };
    const QString at = u"2025-03-01T08:00:00Z"_s;
    // Uses the same formatter as the product on the same moment, so the row checks that the
    // timestamp is parsed and shown, whatever the display format is.
    const QString shown = u"Letzter Lauf: "_s
        + TimestampFormatting::display(QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC));
    const QString none = u"Letzter Lauf: noch keiner"_s;
    using Content = BookingTransferSummary::Content;
    // The level governs symbol and tone when it is warning or critical, even with the mode off.
    // With level ok the mode matters: live gets the check mark, preview a neutral pause. Words
    // outside the known set are shown with a capital first letter, so paused becomes Paused. A
    // last run that is no timestamp, such as gestern, counts as none.
    const struct
    {
        std::optional<int> protocol;
        QSet<QString> features;
        std::optional<BookingHealth> health;
        Content content;
    } cases[] = {
        {std::nullopt, bookings, health(u"live"_s, u"ok"_s),
         {SettingsSummary::plain(u"Zustand unbekannt – noch kein Abgleich in dieser Sitzung"_s), {}}},
        {2, {}, health(u"live"_s, u"ok"_s), {SettingsSummary::plain(u"nicht aktiv"_s), {}}},
        {2, bookings, std::nullopt, {SettingsSummary::plain(u"auf dem Server nicht eingerichtet"_s), {}}},
        {2, bookings, health(u"live"_s, u"ok"_s, at),
         {SettingsSummary::status(u"Aktiv · In Ordnung"_s, u"checkmark.circle.fill"_s, StatusTone::Ok), shown}},
        {2, bookings, health(u"preview"_s, u"ok"_s),
         {SettingsSummary::status(u"Vorschau (liest nur) · In Ordnung"_s, u"pause.circle"_s,
                                  StatusTone::Neutral), none}},
        {2, bookings, health(u"capture"_s, u"warning"_s, u"gestern"_s),
         {SettingsSummary::status(u"Erfassen (ohne Karten) · Warnung"_s,
                                  u"exclamationmark.triangle.fill"_s, StatusTone::Attention), none}},
        {2, bookings, health(u"off"_s, u"critical"_s),
         {SettingsSummary::status(u"Ausgeschaltet · Kritisch – Löschung im Kalender droht"_s,
                                  u"xmark.octagon.fill"_s, StatusTone::Problem), none}},
        {2, bookings, health(u"paused"_s, u"unknown"_s),
         {SettingsSummary::status(u"Paused · Unknown"_s, u"pause.circle"_s, StatusTone::Neutral), none}},
    };
    // The summary and the last-run line are compared as one pair. In the three early cases the
    // second half is empty, as there is no report to take a run from.
    for (const auto &row : cases) {
        const Content content = BookingTransferSummary::content(row.protocol, row.features, row.health);
        EXPECT_EQ(content, row.content) << content.first.text.toStdString();
    }
}
