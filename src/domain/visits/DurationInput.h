#pragma once

#include "base/error/CaseError.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <utility>

/**
 * A visit's duration in whole minutes, entered in an hours and a minutes field (1 minute to
 * 24 hours) and shown in German ("1 Std. 30 Min."). A duration that was not given is absent.
 */
class DurationInput
{
public:
    DurationInput() = delete;

    /** Why the typed duration was refused; carries no text, the form shows its own. */
    class ParseError : public CaseError
    {
    public:
        enum Reason {
            InvalidFormat,
            OutOfRange,
            MinutesOverflow,
        };

        ParseError(Reason reason) : CaseError(reason) {}

        Reason reason() const { return static_cast<Reason>(code()); }
        QString domain() const override;
    };

    static constexpr qint64 minimumMinutes = 1;
    static constexpr qint64 maximumMinutes = 1440;

    /** Absent when both fields are empty; throws ParseError otherwise, the hours field first. */
    static std::optional<qint64> parseMinutes(QStringView hours, QStringView minutes);
    /** The (hours, minutes) texts for the two fields; two empty texts when absent. */
    static std::pair<QString, QString> editableParts(std::optional<qint64> minutes);
    /** "45 Min.", "1 Std.", "1 Std. 30 Min."; any value, negative ones included. */
    static QString display(qint64 minutes);
    /** A minute count stored as text ("90", "90.0"); other text gets " Min." appended. */
    static QString display(QStringView minutesText);
    /** Rewrites every "<digits> Min." inside the text as display() shows it. */
    static QString displayBookingText(const QString &text);
    /** displayBookingText() for exactly a planned booking duration; other text stays as it is. */
    static QString displaySourceText(const QString &text);
};
