/*
 * Pins down the words, symbols and tones that sync phases and booking health are shown with. The
 * phase table compares three functions against one expected row per phase, so a change of wording
 * or colour must be made here as well. The booking tests cover labels for known and unknown
 * values, the tone chosen from level and mode, and the reading of the last success time. They need
 * neither an engine nor a store, since the values are built in place.
 */
#include "features/sync/BookingHealthStatus.h"
#include "features/sync/SyncPhaseStatus.h"

#include "engine/SyncPhase.h"
#include "sync/protocol/BookingHealth.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One phase and what the three SyncPhaseStatus functions must give for it.
struct PhaseStatusCase
{
    SyncPhase phase;
    QString text;
    QString symbol;
    StatusTone tone;
};

} // namespace

TEST(SyncPhaseStatus, GivesEveryPhaseItsShortTextSymbolAndTone)
{
    using Kind = SyncPhase::Kind;
    // Symbols shared by several phases. In this table each of these three goes with one tone:
    // attention, problem and neutral.
    const QString attention = u"exclamationmark.circle.fill"_s;
    const QString problem = u"xmark.octagon.fill"_s;
    const QString running = u"arrow.triangle.2.circlepath"_s;
    // Counts go into the short text, so localChanges(3) gives "3 lokale Änderung(en) offen", while
    // details such as "401" or "x" are left out. The same kind can differ by its content:
    // refused() has a general text but its own words for server_trust_refused, and incomplete(2)
    // names two failed changes as a problem where the plain Incomplete phase asks just for
    // attention.
    const QList<PhaseStatusCase> cases{
        {SyncPhase::connected(u"Empfang"_s), u"Verbindung in Ordnung"_s, u"checkmark.circle.fill"_s, StatusTone::Ok},
        {SyncPhase::synchronized(QDateTime::currentDateTimeUtc()), u"Synchronisiert"_s, u"checkmark.circle.fill"_s, StatusTone::Ok},
        {SyncPhase::localChanges(3), u"3 lokale Änderung(en) offen"_s, attention, StatusTone::Attention},
        {SyncPhase::heldForServer(1), u"1 Änderung(en) warten auf den Server"_s, attention, StatusTone::Attention},
        {SyncPhase::heldInTrash(2), u"2 Änderung(en) warten im Papierkorb"_s, attention, StatusTone::Attention},
        {SyncPhase::conflict(4), u"4 Konflikt(e)"_s, problem, StatusTone::Problem},
        {SyncPhase::dataError(u"x"_s), u"Datenfehler"_s, problem, StatusTone::Problem},
        {SyncPhase::authenticationRequired(u"401"_s), u"Zugang erforderlich"_s, problem, StatusTone::Problem},
        {SyncPhase::refused(u"403"_s), u"Vom Server abgelehnt"_s, problem, StatusTone::Problem},
        {SyncPhase::failed(u"500"_s), u"Abgleich fehlgeschlagen"_s, problem, StatusTone::Problem},
        {SyncPhase::plain(Kind::NotConfigured), u"Nicht eingerichtet"_s, attention, StatusTone::Attention},
        {SyncPhase::plain(Kind::Idle), u"Bereit"_s, u"network"_s, StatusTone::Neutral},
        {SyncPhase::plain(Kind::Connecting), u"Abgleich läuft …"_s, running, StatusTone::Neutral},
        {SyncPhase::plain(Kind::Sending), u"Abgleich läuft …"_s, running, StatusTone::Neutral},
        {SyncPhase::plain(Kind::Receiving), u"Abgleich läuft …"_s, running, StatusTone::Neutral},
        {SyncPhase::plain(Kind::Incomplete), u"Abgleich unvollständig"_s, attention, StatusTone::Attention},
        {SyncPhase::plain(Kind::Offline), u"Offline – lokal gespeichert"_s, attention, StatusTone::Attention},
        {SyncPhase::plain(Kind::ServerUnavailable), u"Server nicht erreichbar"_s, attention, StatusTone::Attention},
        // Each cause has its own words wherever the status is shown.
        {SyncPhase::serverError(503), u"Störung auf dem Server"_s, attention, StatusTone::Attention},
        {SyncPhase::refused(u"server_trust_refused"_s), u"Zertifikat des Servers passt nicht"_s, problem, StatusTone::Problem},
        {SyncPhase::incomplete(2), u"2 fehlerhafte Änderung(en)"_s, problem, StatusTone::Problem},
    };
    for (const PhaseStatusCase &c : cases) {
        // Names the failing row by its long text, since several rows share a symbol, a tone or
        // even the short text.
        SCOPED_TRACE(c.phase.germanText().toStdString());
        EXPECT_EQ(SyncPhaseStatus::shortGermanText(c.phase), c.text);
        EXPECT_EQ(SyncPhaseStatus::statusSymbol(c.phase), c.symbol);
        EXPECT_EQ(SyncPhaseStatus::statusTone(c.phase), c.tone);
    }
}

TEST(BookingHealthStatus, LabelsKnownValuesAndShowsOthersAsSent)
{
    EXPECT_EQ(BookingHealthStatus::modeLabel(u"off"_s), u"ausgeschaltet"_s);
    EXPECT_EQ(BookingHealthStatus::modeLabel(u"preview"_s), u"Vorschau (liest nur)"_s);
    EXPECT_EQ(BookingHealthStatus::modeLabel(u"capture"_s), u"erfassen (ohne Karten)"_s);
    EXPECT_EQ(BookingHealthStatus::modeLabel(u"live"_s), u"aktiv"_s);
    // The comparison respects case: "Live" is not the known "live" and is shown as it was sent.
    EXPECT_EQ(BookingHealthStatus::modeLabel(u"Live"_s), u"Live"_s);
    EXPECT_EQ(BookingHealthStatus::levelLabel(u"ok"_s), u"in Ordnung"_s);
    EXPECT_EQ(BookingHealthStatus::levelLabel(u"warning"_s), u"Warnung"_s);
    EXPECT_EQ(BookingHealthStatus::levelLabel(u"critical"_s), u"kritisch – Löschung im Kalender droht"_s);
    // An unknown level is passed through too, so a new server value stays readable instead of
    // vanishing.
    EXPECT_EQ(BookingHealthStatus::levelLabel(u"paused"_s), u"paused"_s);
}

TEST(BookingHealthStatus, ToneFollowsLevelThenLiveMode)
{
    // The level decides first: "critical" is a problem even with the mode "off". The mode matters
    // for "ok", which is green with "live" but neutral with "preview". An unknown level stays
    // neutral even when the mode is "live".
    const struct
    {
        QString level;
        QString mode;
        StatusTone tone;
        QString symbol;
    } cases[] = {
        {u"ok"_s, u"live"_s, StatusTone::Ok, u"checkmark.circle.fill"_s},
        {u"ok"_s, u"preview"_s, StatusTone::Neutral, u"pause.circle"_s},
        {u"warning"_s, u"live"_s, StatusTone::Attention, u"exclamationmark.triangle.fill"_s},
        {u"critical"_s, u"off"_s, StatusTone::Problem, u"xmark.octagon.fill"_s},
        {u"unknown"_s, u"live"_s, StatusTone::Neutral, u"pause.circle"_s},
    };
    for (const auto &c : cases) {
        BookingHealth health;
        health.level = c.level;
        health.mode = c.mode;
        EXPECT_EQ(BookingHealthStatus::tone(health), c.tone) << c.level.toStdString();
        // The symbol follows from the tone alone, so both neutral cases have the same one.
        EXPECT_EQ(BookingHealthStatus::toneSymbol(BookingHealthStatus::tone(health)), c.symbol);
    }
}

TEST(BookingHealthStatus, ReadsTheLastSuccessWithOrWithoutFractions)
{
    const QDateTime expected(QDate(2025, 3, 1), QTime(8, 0), QTimeZone::utc());
    BookingHealth health;
    // A health report without a time has no last success.
    EXPECT_EQ(BookingHealthStatus::lastSuccess(health), std::nullopt);
    health.lastSuccessAt = u"2025-03-01T08:00:00Z"_s;
    EXPECT_EQ(BookingHealthStatus::lastSuccess(health), expected);
    health.lastSuccessAt = u"2025-03-01T08:00:00.250Z"_s;
    // The fraction is kept, not rounded: .250 is 250 ms after the full second.
    EXPECT_EQ(BookingHealthStatus::lastSuccess(health), expected.addMSecs(250));
    health.lastSuccessAt = u"gestern"_s;
    // Text that is no timestamp gives nullopt, not an invalid QDateTime that the caller would have
    // to check for.
    EXPECT_EQ(BookingHealthStatus::lastSuccess(health), std::nullopt);
}
