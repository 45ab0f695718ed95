/*
 * Decides which history entries pass the search and the chosen filters. pass() works out the
 * search words and the start of the period once, and matches() then tests each entry against them,
 * stopping at the first criterion that fails. A pass belongs to the filter and the moment it was
 * made from.
 */
#include "domain/history/ChangeHistoryFilter.h"

#include "domain/calendar/SalonTime.h"
#include "domain/history/ChangeHistoryEntry.h"
#include "domain/values/SearchNormalizer.h"

#include <QtCore/QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

std::optional<QDateTime> historyFilterStart(ChangeHistoryFilter::Period period, const QDateTime &now)
{
    const QDateTime salonNow = now.toTimeZone(SalonTime::timeZone());
    QDateTime start;
    switch (period) {
    case ChangeHistoryFilter::Period::all:
        return std::nullopt;
    case ChangeHistoryFilter::Period::today:
        // Today begins with the salon's calendar day, the longer periods at the present clock
        // time: at 15:30 on 10 May, today starts on 10 May at 00:00 and sevenDays on 3 May at
        // 15:30.
        start = salonNow.date().startOfDay(SalonTime::timeZone());
        break;
    case ChangeHistoryFilter::Period::sevenDays:
        start = salonNow.addDays(-7);
        break;
    case ChangeHistoryFilter::Period::thirtyDays:
        start = salonNow.addDays(-30);
        break;
    }
    return start.isValid() ? start : now;
}

} // namespace

bool ChangeHistoryFilter::isActive() const
{
    // Only blanks and tabs count as empty: a search of line breaks is set.
    const bool searches = std::any_of(search.cbegin(), search.cend(),
                                      [](QChar c) { return c != u' ' && c != u'\t'; });
    return searches || deviceID || action || area || period != Period::all;
}

ChangeHistoryFilter::Pass ChangeHistoryFilter::pass(const QDateTime &now) const
{
    return {SearchNormalizer::normalForm(search).split(u' ', Qt::SkipEmptyParts),
            historyFilterStart(period, now)};
}

bool ChangeHistoryFilter::matches(const ChangeHistoryEntry &entry, const Pass &pass) const
{
    if (deviceID) {
        // Local entries carry no device id, so they are recognised by their source instead.
        if (*deviceID == localDeviceID) {
            if (!std::holds_alternative<ChangeHistoryEntry::LocalSource>(entry.source))
                return false;
        } else if (!entry.deviceID || entry.deviceID->compare(*deviceID, Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    if (action) {
        const ChangeHistoryAction entryAction =
            entry.action == ChangeHistoryAction::Purge ? ChangeHistoryAction::Delete : entry.action;
        if (entryAction != *action)
            return false;
    }
    if (area && *area != entry.area)
        return false;
    if (pass.start) {
        const std::optional<QDateTime> &time = entry.changedAt ? entry.changedAt : entry.recordedAt;
        // An entry without any time fails every period but all; one exactly at the start passes.
        if (!time || *time < *pass.start)
            return false;
    }
    // Words may occur in any order and inside longer words.
    return std::all_of(pass.words.cbegin(), pass.words.cend(),
                       [&](const QString &word) { return entry.searchText.contains(word); });
}
