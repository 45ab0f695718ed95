#pragma once

#include "base/text/EnumText.h"
#include "domain/history/ChangeHistoryAction.h"
#include "domain/history/ChangeHistoryArea.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>

struct ChangeHistoryEntry;

/** The search and filter criteria of the change history. */
struct ChangeHistoryFilter
{
    enum class Period { all, today, sevenDays, thirtyDays };

    /** The device id that stands for this device's unconfirmed entries. */
    static constexpr QLatin1StringView localDeviceID{"local"};

    /** What one filtering pass works out once for all entries. */
    struct Pass
    {
        /** The search's words, lower case; none matches every entry. */
        QStringList words;
        /** Entries before this fail; absent for the period all. */
        std::optional<QDateTime> start;
    };

    QString search;
    /** A device id of the server's pages, or localDeviceID. */
    std::optional<QString> deviceID;
    std::optional<ChangeHistoryAction> action;
    std::optional<ChangeHistoryArea> area;
    Period period = Period::all;

    /** Anything set: a search that is not only blanks and tabs, a device, action, area or period. */
    bool isActive() const;
    /** The words and the period's start at `now`, days counted in the salon's time zone. */
    Pass pass(const QDateTime &now) const;
    /** Device, action (a purge counts as a delete), area, period, then every word in the search text. */
    bool matches(const ChangeHistoryEntry &entry, const Pass &pass) const;

    friend bool operator==(const ChangeHistoryFilter &, const ChangeHistoryFilter &) = default;
};

template <>
struct EnumTexts<ChangeHistoryFilter::Period>
{
    static constexpr std::pair<ChangeHistoryFilter::Period, const char *> table[] = {
        {ChangeHistoryFilter::Period::all, "all"},
        {ChangeHistoryFilter::Period::today, "today"},
        {ChangeHistoryFilter::Period::sevenDays, "sevenDays"},
        {ChangeHistoryFilter::Period::thirtyDays, "thirtyDays"},
    };
};

inline constexpr std::array<ChangeHistoryFilter::Period, 4> allChangeHistoryPeriods = {
    ChangeHistoryFilter::Period::all, ChangeHistoryFilter::Period::today,
    ChangeHistoryFilter::Period::sevenDays, ChangeHistoryFilter::Period::thirtyDays};

inline size_t qHash(ChangeHistoryFilter::Period period, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(period), seed);
}
