/*
 * Checks how the server's protocol version, feature set and booking health report become the
 * German texts of the booking transfer screen. The table cases call BookingTransferModel::content
 * directly, flatten its result into lines and compare those with the expected ones. The last test
 * takes the long way: it adds a health report to the session answer of the test server, runs the
 * engine and reads the texts from a view that was built before the first run. There a second run
 * with a failing identity proof replaces the report by the text for a lost session.
 */
#include "features/sync/BookingTransferModel.h"
#include "features/sync/BookingTransferView.h"

#include "engine/EngineHarness.h"
#include "sync/protocol/BookingHealth.h"

#include "features/ViewShots.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString bookingUnknown = u"Noch kein Abgleich in dieser Sitzung – Zustand unbekannt."_s;
const QString bookingVersionNote =
    u"Der Server übernimmt Termine erst, wenn beide Geräte Version 1.5.0 verwenden und die "
    u"Funktion freigeschaltet ist. Angaben zum Tier und Entscheidungen warten bis dahin lokal."_s;
const QString bookingRetry =
    u"Der Server versucht es alle 15 Minuten erneut und meldet sich per E-Mail. Bis zur "
    u"7-Tage-Löschung im Kalender gehen keine Termine verloren."_s;
// The feature that has to be in the set before a report is shown. The case with only "tags" gets
// the version note, although its report is critical.
const QString bookingTakeover = u"bookings"_s;

/** A report as the server sends it; what a case does not name is absent. */
BookingHealth bookingReport(QString level, QString mode = u"live"_s)
{
    // The last attempt lies 15 minutes after the last success, so a model that printed the wrong
    // one of the two would show 09:15 instead of the expected 09:00.
    return {.mode = std::move(mode),
            .level = std::move(level),
            .lastSuccessAt = u"2025-03-01T08:00:00Z"_s,
            .lastAttemptAt = u"2025-03-01T08:15:00Z"_s,
            .lastError = std::nullopt,
            .consecutiveFailures = std::nullopt,
            .reserveHoursBeforeCleanup = 12};
}

// Takes the report by value, so the change works on a private copy and the result can be used
// directly inside the case table.
BookingHealth bookingWith(BookingHealth health, const std::function<void(BookingHealth &)> &change)
{
    change(health);
    return health;
}

/** The content as lines: "label: value", a status line with its symbol, notes as they read. */
QStringList bookingLines(const BookingTransferModel::Content &content)
{
    QStringList lines;
    if (!content.unknownText.isEmpty())
        lines.append(content.unknownText);
    // A row with a tone counts as a status line and gets its symbol in brackets, as in "Zustand:
    // in Ordnung [checkmark.circle.fill]". A row without a tone, such as "Modus: aktiv", stays
    // bare, so a symbol there goes unnoticed.
    const auto addRows = [&](const QList<BookingTransferModel::Row> &rows) {
        for (const BookingTransferModel::Row &row : rows)
            lines.append(row.label + u": "_s + row.value + (row.tone ? u" ["_s + row.symbol + u"]"_s : QString()));
    };
    addRows(content.rows);
    if (!content.note.isEmpty())
        lines.append(content.note);
    // The separator is added for the section itself and not for its rows. A problem section that
    // is shown while empty therefore still changes the lines and fails the comparison.
    if (content.showsProblems) {
        lines.append(u"--"_s);
        addRows(content.problems);
        if (!content.retryNote.isEmpty())
            lines.append(content.retryNote);
    }
    return lines;
}

/** Readable when a comparison fails. */
std::string bookingJoined(const QStringList &lines)
{
    return lines.join(u'\n').toStdString();
}

// One row of the table: the inputs of BookingTransferModel::content and the lines expected from
// them. Rows are filled by position, so a new field belongs at the end with a default, as
// sessionLost has, or the existing rows no longer match.
struct BookingCase
{
    const char *name;
    // Empty for the case without a session, which expects the unknown text even though the feature
    // and an ok report are given.
    std::optional<int> version;
    QSet<QString> features;
    std::optional<BookingHealth> health;
    QStringList lines;
    bool sessionLost = false;
};

class BookingTransferCases : public testing::TestWithParam<BookingCase>
{
};

const QString bookingMode = u"Modus: aktiv"_s;
// The report says 08:00 UTC, and the expected text is one hour later, the winter offset of Central
// European time. The expectation holds only if the model converts to such a zone.
const QString bookingLastRun = u"Letzter erfolgreicher Lauf: 01.03.2025, 09:00"_s;
const QString bookingReserve = u"Reserve bis zur 7-Tage-Löschung: 12 Stunden"_s;
const QString bookingOk = u"Zustand: in Ordnung [checkmark.circle.fill]"_s;

} // namespace

// Several rows meet more than one condition, and their expected lines fix which one wins. A
// missing version gives the unknown text despite an ok report, a lost session wins over version 5
// with a report, and a missing feature hides a critical report.
TEST_P(BookingTransferCases, ShowsTheFirstCaseThatHolds)
{
    const BookingCase &c = GetParam();
    EXPECT_EQ(bookingJoined(bookingLines(BookingTransferModel::content(c.version, c.features, c.health,
                                                                                 c.sessionLost))),
              bookingJoined(c.lines));
}

// The rows start from a live report at version 5 and vary it. An ok level with an error opens the
// problem section without the retry note, while warning, critical and the unmapped level "paused"
// add the note. A failure count of 0 is hidden, but a reserve of 0 hours is a real value and is
// shown, unlike an absent one, which reads "unbekannt". An unreadable time of the last success
// reads as no run yet, and fractions of a second are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookingTransferCases,
    testing::Values(
        BookingCase{"noSession", std::nullopt, {bookingTakeover}, bookingReport(u"ok"_s), {bookingUnknown}},
        BookingCase{"identityFailedAfterASession", 5, {bookingTakeover}, bookingReport(u"ok"_s),
                    {BookingTransferModel::lostText()}, true},
        BookingCase{"noBookings", 5, {u"tags"_s}, bookingReport(u"critical"_s),
                    {u"Zustand: nicht aktiv"_s, bookingVersionNote}},
        BookingCase{"noHealth", 5, {bookingTakeover}, std::nullopt,
                    {u"Zustand: auf dem Server nicht eingerichtet"_s}},
        BookingCase{"okLive", 5, {bookingTakeover}, bookingReport(u"ok"_s),
                    {bookingMode, bookingOk, bookingLastRun, bookingReserve}},
        BookingCase{"okPreview", 5, {bookingTakeover}, bookingReport(u"ok"_s, u"preview"_s),
                    {u"Modus: Vorschau (liest nur)"_s, u"Zustand: in Ordnung [pause.circle]"_s,
                     bookingLastRun, bookingReserve}},
        BookingCase{"okWithError", 5, {bookingTakeover},
                    bookingWith(bookingReport(u"ok"_s), [](BookingHealth &h) { h.lastError = u"Zeitüberschreitung"_s; }),
                    {bookingMode, bookingOk, bookingLastRun, bookingReserve, u"--"_s,
                     u"Letzter Fehler: Zeitüberschreitung"_s}},
        BookingCase{"warning", 5, {bookingTakeover}, bookingReport(u"warning"_s),
                    {bookingMode, u"Zustand: Warnung [exclamationmark.triangle.fill]"_s, bookingLastRun,
                     bookingReserve, u"--"_s, bookingRetry}},
        BookingCase{"criticalThreeFailures", 5, {bookingTakeover},
                    bookingWith(bookingReport(u"critical"_s),
                                [](BookingHealth &h) {
                                    // Both fields are set so that the row also fixes the order of
                                    // the section: the error, the count of failures, then the
                                    // retry note.
                                    h.lastError = u"Kalender antwortet nicht"_s;
                                    h.consecutiveFailures = 3;
                                }),
                    {bookingMode, u"Zustand: kritisch – Löschung im Kalender droht [xmark.octagon.fill]"_s,
                     bookingLastRun, bookingReserve, u"--"_s,
                     u"Letzter Fehler: Kalender antwortet nicht"_s,
                     u"Fehlgeschlagene Läufe in Folge: 3"_s, bookingRetry}},
        BookingCase{"zeroFailuresHidden", 5, {bookingTakeover},
                    bookingWith(bookingReport(u"paused"_s), [](BookingHealth &h) { h.consecutiveFailures = 0; }),
                    {bookingMode, u"Zustand: paused [pause.circle]"_s, bookingLastRun, bookingReserve,
                     u"--"_s, bookingRetry}},
        BookingCase{"reserveOne", 5, {bookingTakeover},
                    bookingWith(bookingReport(u"ok"_s), [](BookingHealth &h) { h.reserveHoursBeforeCleanup = 1; }),
                    {bookingMode, bookingOk, bookingLastRun, u"Reserve bis zur 7-Tage-Löschung: 1 Stunden"_s}},
        BookingCase{"reserveZero", 5, {bookingTakeover},
                    bookingWith(bookingReport(u"ok"_s), [](BookingHealth &h) { h.reserveHoursBeforeCleanup = 0; }),
                    {bookingMode, bookingOk, bookingLastRun, u"Reserve bis zur 7-Tage-Löschung: 0 Stunden"_s}},
        BookingCase{"reserveAbsent", 5, {bookingTakeover},
                    bookingWith(bookingReport(u"ok"_s), [](BookingHealth &h) { h.reserveHoursBeforeCleanup.reset(); }),
                    {bookingMode, bookingOk, bookingLastRun, u"Reserve bis zur 7-Tage-Löschung: unbekannt"_s}},
        BookingCase{"lastSuccessWithFraction", 5, {bookingTakeover},
                    bookingWith(bookingReport(u"ok"_s),
                                [](BookingHealth &h) { h.lastSuccessAt = u"2025-03-01T08:00:00.250Z"_s; }),
                    {bookingMode, bookingOk, bookingLastRun, bookingReserve}},
        BookingCase{"lastSuccessUnreadable", 5, {bookingTakeover},
                    bookingWith(bookingReport(u"ok"_s), [](BookingHealth &h) { h.lastSuccessAt = u"gestern"_s; }),
                    {bookingMode, bookingOk, u"Letzter erfolgreicher Lauf: noch keiner"_s, bookingReserve}}),
    [](const testing::TestParamInfo<BookingCase> &param) { return std::string(param.param.name); });

// The same view is kept over both runs and is never told to refresh, so its texts can change only
// because it follows the engine.
TEST(BookingTransferView, FollowsTheSessionsOfTheEngine)
{
    EngineHarness harness;
    SyncEngine &engine = harness.makeEngine();
    harness.configure();
    harness.salon->setFeatures({bookingTakeover});
    harness.server.route(u"POST"_s, u"/api/v1/session"_s, [&](const TestSyncRequest &request) {
        TestSyncResponse answer = harness.salon->session(request);
        // Cuts the closing brace of the session object so that the report can be appended as one
        // more member. The added text ends in two braces, one for the report and one for the
        // object that was cut open. This relies on a body that ends exactly in that brace and
        // already holds a member, because the added text starts with a comma.
        answer.body.chop(1);
        answer.body += R"(,"bookingHealth":{"mode":"live","level":"critical","lastSuccessAt":"2025-03-01T08:00:00Z",)"
                       R"("lastError":"Der Kalender antwortet nicht (HTTP 503).","consecutiveFailures":3,)"
                       R"("reserveHoursBeforeCleanup":20}})";
        return answer;
    });
    BookingTransferView view(engine);
    EXPECT_EQ(BookingTransferView::navigationTitle(), u"Terminübernahme"_s);
    EXPECT_EQ(bookingJoined(view.shownTexts()), bookingJoined({bookingUnknown, BookingTransferModel::footer()}));

    harness.run(true);

    // Here label and value are separate entries, with neither symbols nor a separator, unlike the
    // lines made by bookingLines. The reserve of 20 hours differs from the 12 in the table.
    EXPECT_EQ(bookingJoined(view.shownTexts()),
              bookingJoined({u"Modus"_s, u"aktiv"_s, u"Zustand"_s, u"kritisch – Löschung im Kalender droht"_s,
                           u"Letzter erfolgreicher Lauf"_s, u"01.03.2025, 09:00"_s,
                           u"Reserve bis zur 7-Tage-Löschung"_s, u"20 Stunden"_s, u"Letzter Fehler"_s,
                           u"Der Kalender antwortet nicht (HTTP 503)."_s, u"Fehlgeschlagene Läufe in Folge"_s,
                           u"3"_s, bookingRetry, BookingTransferModel::footer()}));

    // A server that answers with an error leaves the last report standing; one whose identity
    // fails is named as a failure, not as no exchange yet.
    harness.server.route(u"POST"_s, u"/api/v1/identity-proof"_s,
                         [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });
    harness.run(true);
    // The version of the first session is still held, so the text for a lost session cannot come
    // from a missing version. This is the state that the row identityFailedAfterASession feeds in
    // by hand.
    EXPECT_EQ(engine.serverProtocolVersion(), 5);
    EXPECT_EQ(bookingJoined(view.shownTexts()),
              bookingJoined({BookingTransferModel::lostText(), BookingTransferModel::footer()}));
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        BookingTransferView shown(engine);
        shown.resize(620, 420);
        ViewShots::shoot(shown, u"booking-transfer-critical"_s + suffix, false);
    });
}
