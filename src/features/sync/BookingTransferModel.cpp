/*
 * Condenses what the sync engine knows about the server's booking takeover into a Content value
 * ready for display. Each engine change rebuilds the whole Content through a static function that
 * depends only on its arguments, and listeners hear of it only when the result differs from the
 * stored one. The wording of modes, levels and tones comes from BookingHealthStatus.
 */
#include "features/sync/BookingTransferModel.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/sync/BookingHealthStatus.h"
#include "engine/SyncEngine.h"
#include "sync/protocol/BookingHealth.h"

using namespace Qt::StringLiterals;

// The first content is computed here without a signal, so a view must read content() once itself
// after connecting to changed(). The engine is held by reference and has to exist whenever
// update() runs.
BookingTransferModel::BookingTransferModel(SyncEngine &engine, QObject *parent)
    : QObject(parent), m_engine(engine)
{
    connect(&engine, &SyncEngine::changed, this, &BookingTransferModel::update);
    m_content = content(engine.serverProtocolVersion(), engine.serverFeatures(), engine.bookingHealth(),
                        engine.sessionLost());
}

void BookingTransferModel::update()
{
    Content now = content(m_engine.serverProtocolVersion(), m_engine.serverFeatures(),
                          m_engine.bookingHealth(), m_engine.sessionLost());
    // The engine may signal for reasons that do not touch this page. Comparing whole contents
    // field by field keeps the view from rebuilding its rows for those.
    if (now == m_content)
        return;
    // Stored before the signal, since listeners fetch the new state through content().
    m_content = std::move(now);
    Q_EMIT changed();
}

QString BookingTransferModel::lostText()
{
    return u"Der letzte Abgleich mit dem Server ist fehlgeschlagen – Zustand unbekannt."_s;
}

QString BookingTransferModel::footer()
{
    return u"Vergangene bestätigte Salontermine übernimmt der Server automatisch, auch wenn alle "
           u"Geräte ausgeschaltet sind. Ergebnisse stehen im Termineingang."_s;
}

// The order of the checks matters: without a protocol version the "no session yet" text wins even
// if sessionLost is set, and a health report is ignored as long as the server does not offer
// "bookings". The early cases leave tone and symbol empty, so even their "Zustand" line is plain
// text.
BookingTransferModel::Content BookingTransferModel::content(std::optional<int> protocolVersion,
                                                            const QSet<QString> &features,
                                                            const std::optional<BookingHealth> &health,
                                                            bool sessionLost)
{
    const QString state = u"Zustand"_s;
    Content content;
    if (!protocolVersion) {
        content.unknownText = u"Noch kein Abgleich in dieser Sitzung – Zustand unbekannt."_s;
        return content;
    }
    // A report of a server whose identity failed since says nothing; the failure is named.
    if (sessionLost) {
        content.unknownText = lostText();
        return content;
    }
    if (!features.contains(u"bookings"_s)) {
        content.rows.append({state, u"nicht aktiv"_s, {}, {}});
        content.note = u"Der Server übernimmt Termine erst, wenn beide Geräte Version 1.5.0 "
                       u"verwenden und die Funktion freigeschaltet ist. Angaben zum Tier und "
                       u"Entscheidungen warten bis dahin lokal."_s;
        return content;
    }
    if (!health) {
        content.rows.append({state, u"auf dem Server nicht eingerichtet"_s, {}, {}});
        return content;
    }

    const StatusTone tone = BookingHealthStatus::tone(*health);
    const std::optional<QDateTime> lastSuccess = BookingHealthStatus::lastSuccess(*health);
    content.rows = {
        {u"Modus"_s, BookingHealthStatus::modeLabel(health->mode), {}, {}},
        {state, BookingHealthStatus::levelLabel(health->level), tone,
         BookingHealthStatus::toneSymbol(tone)},
        {u"Letzter erfolgreicher Lauf"_s,
         lastSuccess ? TimestampFormatting::display(*lastSuccess) : u"noch keiner"_s, {}, {}},
        {u"Reserve bis zur 7-Tage-Löschung"_s,
         health->reserveHoursBeforeCleanup
             ? QString::number(*health->reserveHoursBeforeCleanup) + u" Stunden"_s
             : u"unbekannt"_s,
         {}, {}},
    };
    // An unknown level counts as not ok. Example: level "warning", no last error and 3 failures in
    // a row give one problem row with "3" plus the retry note; level "ok" with a last error shows
    // that error but no retry note.
    const bool levelOk = health->level == u"ok";
    content.showsProblems = !levelOk || health->lastError.has_value();
    if (health->lastError)
        content.problems.append({u"Letzter Fehler"_s, *health->lastError, {}, {}});
    // An absent count and a count of 0 both add no row.
    if (health->consecutiveFailures && *health->consecutiveFailures >= 1) {
        content.problems.append({u"Fehlgeschlagene Läufe in Folge"_s,
                                 QString::number(*health->consecutiveFailures), {}, {}});
    }
    if (!levelOk) {
        content.retryNote = u"Der Server versucht es alle 15 Minuten erneut und meldet sich per "
                            u"E-Mail. Bis zur 7-Tage-Löschung im Kalender gehen keine Termine "
                            u"verloren."_s;
    }
    return content;
}

#include "moc_BookingTransferModel.cpp"
