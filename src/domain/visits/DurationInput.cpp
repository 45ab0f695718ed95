/*
 * Parses, splits and formats durations counted in whole minutes. Typed fields are trimmed, read
 * one by one and then checked together against the limits, with each refusal thrown as a
 * ParseError. The display functions for stored and booking texts find the minute count in the text
 * and hand it to the numeric display, so hours and minutes are worded in one place.
 */
#include "domain/visits/DurationInput.h"

#include "base/text/DigitText.h"

#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using DurationReason = DurationInput::ParseError::Reason;

// One field as a whole number; at most four significant digits.
qint64 readField(QStringView text)
{
    if (!DigitText::isAsciiDigits(text))
        throw DurationInput::ParseError(DurationReason::InvalidFormat);
    const QStringView significant = DigitText::withoutLeadingZeros(text);
    // Counting digits before converting keeps a very long number from overflowing; it is reported
    // as out of range instead. Leading zeros do not count, so "00090" still reads as 90.
    if (significant.size() > 4)
        throw DurationInput::ParseError(DurationReason::OutOfRange);
    return significant.isEmpty() ? 0 : significant.toLongLong();
}

// Regular expressions are made per thread; one instance is not shared between threads.
const QRegularExpression &minuteCountPattern()
{
    // The lookbehind stops a match from starting inside a longer number: "1.234 Min." does not
    // match at "234", and a run of six digits does not match at all.
    thread_local const QRegularExpression pattern(u"(?<![0-9.,])([0-9]{1,5}) Min\\."_s);
    return pattern;
}

const QRegularExpression &plannedBookingPattern()
{
    // Anchored, so the whole text must have this form; the phrase within a longer note does not
    // count.
    thread_local const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"geplant [0-9]{1,5} Min\\. laut Buchung"_s));
    return pattern;
}

} // namespace

QString DurationInput::ParseError::domain() const
{
    return u"Tandor.DurationInput.ParseError"_s;
}

std::optional<qint64> DurationInput::parseMinutes(QStringView hoursText, QStringView minutesText)
{
    hoursText = hoursText.trimmed();
    minutesText = minutesText.trimmed();
    if (hoursText.isEmpty() && minutesText.isEmpty())
        return std::nullopt;
    const qint64 hours = readField(hoursText);
    const qint64 minutes = readField(minutesText);
    // Minutes from 60 up are refused only beside hours: 0 and 90 give 90 minutes, while 1 and 75
    // are refused. This comes before the range checks, so 25 and 75 report MinutesOverflow, not
    // OutOfRange.
    if (hours >= 1 && minutes >= 60)
        throw ParseError(ParseError::MinutesOverflow);
    if (hours > 24)
        throw ParseError(ParseError::OutOfRange);
    const qint64 total = hours * 60 + minutes;
    // Catches what the single fields let through: 0 and 0 give 0, and 24 and 30 give 1470, above
    // 1440.
    if (total < minimumMinutes || total > maximumMinutes)
        throw ParseError(ParseError::OutOfRange);
    return total;
}

std::pair<QString, QString> DurationInput::editableParts(std::optional<qint64> minutes)
{
    if (!minutes)
        return {};
    // Division would spread the sign over both fields, -90 becoming -1 and -30; the minutes field
    // shows the whole value instead.
    if (*minutes < 0)
        return {QString(), QString::number(*minutes)};
    return {QString::number(*minutes / 60), QString::number(*minutes % 60)};
}

QString DurationInput::display(qint64 minutes)
{
    const QString sign = minutes < 0 ? u"-"_s : QString();
    // The unsigned magnitude also holds the smallest qint64, whose negation would overflow a
    // signed value.
    const quint64 magnitude = DigitText::magnitude(minutes);
    if (magnitude <= 59)
        return sign + QString::number(magnitude) + u" Min."_s;
    const QString hours = DigitText::grouped(magnitude / 60);
    if (magnitude % 60 == 0)
        return sign + hours + u" Std."_s;
    return sign + hours + u" Std. "_s + QString::number(magnitude % 60) + u" Min."_s;
}

QString DurationInput::display(QStringView minutesText)
{
    const QStringView trimmed = minutesText.trimmed();
    QStringView number = trimmed;
    if (const qsizetype dot = trimmed.indexOf(u'.'); dot >= 0) {
        const QStringView fraction = trimmed.sliced(dot + 1);
        // "90." and "90.0" are whole minute counts.
        if (DigitText::withoutLeadingZeros(fraction).isEmpty())
            number = trimmed.first(dot);
    }
    // Five digits at most, so the conversion cannot fail. Other texts, such as "90.5", keep their
    // wording below.
    if (!number.isEmpty() && number.size() <= 5 && DigitText::isAsciiDigits(number))
        return display(number.toLongLong());
    return trimmed + u" Min."_s;
}

QString DurationInput::displayBookingText(const QString &text)
{
    const QRegularExpression &pattern = minuteCountPattern();
    if (!pattern.isValid())
        return text;
    QList<QRegularExpressionMatch> matches;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        matches.append(it.next());
    // The matches hold positions in the unchanged text, so the replacements go into a copy.
    QString result = text;
    // From the last match back, so that the earlier positions stay valid.
    for (auto match = matches.crbegin(); match != matches.crend(); ++match)
        result.replace(match->capturedStart(), match->capturedLength(), display(match->captured(1).toLongLong()));
    return result;
}

QString DurationInput::displaySourceText(const QString &text)
{
    const QRegularExpression &pattern = plannedBookingPattern();
    // For example, "geplant 90 Min. laut Buchung" becomes "geplant 1 Std. 30 Min. laut Buchung".
    if (pattern.isValid() && pattern.match(text).hasMatch())
        return displayBookingText(text);
    return text;
}
