/*
 * Turns the mode and level strings of a booking health report into German labels, a tone and a
 * symbol. The tone weighs level and mode together, and the symbol follows from the tone alone, so
 * a caller asks for the tone first. The functions are static and keep no state.
 */
#include "features/sync/BookingHealthStatus.h"

#include "base/time/IsoInstant.h"
#include "sync/protocol/BookingHealth.h"

using namespace Qt::StringLiterals;

QString BookingHealthStatus::modeLabel(const QString &mode)
{
    if (mode == u"off")
        return u"ausgeschaltet"_s;
    if (mode == u"preview")
        return u"Vorschau (liest nur)"_s;
    if (mode == u"capture")
        return u"erfassen (ohne Karten)"_s;
    if (mode == u"live")
        return u"aktiv"_s;
    return mode;
}

QString BookingHealthStatus::levelLabel(const QString &level)
{
    if (level == u"ok")
        return u"in Ordnung"_s;
    if (level == u"warning")
        return u"Warnung"_s;
    if (level == u"critical")
        return u"kritisch – Löschung im Kalender droht"_s;
    return level;
}

// The mode counts only at level "ok": "ok" with "live" gives Ok, while "ok" with "preview" gives
// Neutral, because a takeover that is not live has nothing to confirm. A level outside the three
// known ones is Neutral too.
StatusTone BookingHealthStatus::tone(const BookingHealth &health)
{
    if (health.level == u"ok")
        return health.mode == u"live" ? StatusTone::Ok : StatusTone::Neutral;
    if (health.level == u"warning")
        return StatusTone::Attention;
    if (health.level == u"critical")
        return StatusTone::Problem;
    return StatusTone::Neutral;
}

QString BookingHealthStatus::toneSymbol(StatusTone tone)
{
    switch (tone) {
    case StatusTone::Ok:
        return u"checkmark.circle.fill"_s;
    case StatusTone::Attention:
        return u"exclamationmark.triangle.fill"_s;
    case StatusTone::Problem:
        return u"xmark.octagon.fill"_s;
    case StatusTone::Neutral:
        break;
    }
    return u"pause.circle"_s;
}

std::optional<QDateTime> BookingHealthStatus::lastSuccess(const BookingHealth &health)
{
    // Servers write fractional seconds too; such a run still happened.
    if (!health.lastSuccessAt)
        return std::nullopt;
    return IsoInstant::parseAllowingFraction(*health.lastSuccessAt);
}
