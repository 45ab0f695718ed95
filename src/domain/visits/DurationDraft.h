#pragma once

#include <QtCore/QString>

#include <optional>

/** The two fields of the duration input. */
struct DurationDraft
{
    QString hoursText;
    QString minutesText;

    /** Made from stored minutes; two empty fields when absent. */
    static DurationDraft fromMinutes(std::optional<qint64> minutes);

    /** The live line under the fields: "= 1 Std. 30 Min.", "unbekannt" or what to check. */
    QString preview() const;

    friend bool operator==(const DurationDraft &, const DurationDraft &) = default;
};
