#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QString>

#include <optional>

/** What a settings card says under its title: plain text, or a status line with symbol and tone. */
struct SettingsSummary
{
    QString text;
    QString symbol;
    /** Set exactly for a status line. */
    std::optional<StatusTone> tone;

    static SettingsSummary plain(QString text) { return {std::move(text), {}, std::nullopt}; }
    static SettingsSummary status(QString text, QString symbol, StatusTone tone)
    {
        return {std::move(text), std::move(symbol), tone};
    }

    bool isStatus() const { return tone.has_value(); }

    friend bool operator==(const SettingsSummary &, const SettingsSummary &) = default;
};
