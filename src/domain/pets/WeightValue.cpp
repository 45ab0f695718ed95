/*
 * Reads typed German weights into whole grams and writes them back as kilogram text. Parsing first
 * normalizes case, dashes and spacing, then tries the range, approximate and exact patterns in
 * turn; the first that matches decides the result, even if its numbers are then rejected. A single
 * weight is stored with equal lower and upper bounds, and formatting picks the layout by
 * qualifier.
 */
#include "domain/pets/WeightValue.h"

#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Both limits are inclusive: "0,01" gives 10 and passes, "250,1" gives 250100 and is refused.
constexpr int64_t minimumGrams = 10;
constexpr int64_t maximumGrams = 250'000;

// Static locals: compiled once, thread-safe on first use.
const QRegularExpression &whitespaceRun()
{
    static const QRegularExpression pattern(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &rangePattern()
{
    // Groups 1 and 2 hold the lower bound, 3 and 4 the upper. A leading word such as "ca." is
    // accepted but not captured, so "ca. 4-5 kg" becomes a plain range.
    static const QRegularExpression pattern(
        u"^(?:(?:ca\\.?|circa|zirka|etwa|ungef(?:ä|ae)hr|~|≈)\\s*)?([0-9]{1,4})(?:[.,]([0-9]{1,3}))?"
        u"(?:\\s*(?:kg|kilo|kilogramm))?\\s*(?:-|bis)\\s*([0-9]{1,4})(?:[.,]([0-9]{1,3}))?"
        u"(?:\\s*(?:kg|kilo|kilogramm))?$"_s);
    return pattern;
}

const QRegularExpression &approxPattern()
{
    static const QRegularExpression pattern(
        u"^(?:ca\\.?|circa|zirka|etwa|ungef(?:ä|ae)hr|~|≈)\\s*([0-9]{1,4})(?:[.,]([0-9]{1,3}))?"
        u"(?:\\s*(?:kg|kilo|kilogramm))?$"_s);
    return pattern;
}

const QRegularExpression &exactPattern()
{
    static const QRegularExpression pattern(
        u"^([0-9]{1,4})(?:[.,]([0-9]{1,3}))?(?:\\s*(?:kg|kilo|kilogramm))?$"_s);
    return pattern;
}

std::optional<QRegularExpressionMatch> matchWhole(const QRegularExpression &pattern, const QString &text)
{
    // The anchors in the patterns, not this function, enforce a match of the whole text.
    if (!pattern.isValid())
        return std::nullopt;
    auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match;
}

std::optional<int64_t> grams(QStringView integerPart, QStringView fractionPart)
{
    bool ok = false;
    const int64_t whole = integerPart.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    int64_t fraction = 0;
    if (!fractionPart.isEmpty()) {
        // Padding on the right turns decimals into grams: "4,5" yields 5, then 500, so 4500 in
        // all. A dot is also a decimal sign, so "1.234" is 1234 grams.
        fraction = fractionPart.toString().leftJustified(3, u'0').toLongLong(&ok);
        if (!ok)
            fraction = 0;
    }
    const int64_t result = whole * 1000 + fraction;
    if (result < minimumGrams || result > maximumGrams)
        return std::nullopt;
    return result;
}

std::optional<int64_t> gramsOfGroups(const QRegularExpressionMatch &match, int integerGroup)
{
    // The decimals sit in the group after the integer part; a group that took no part gives an
    // empty view and counts as zero.
    return grams(match.capturedView(integerGroup), match.capturedView(integerGroup + 1));
}

} // namespace

std::optional<WeightValue> WeightValue::parse(const std::optional<QString> &text)
{
    QString normalized = text.value_or(QString()).trimmed().toLower();
    if (normalized.isEmpty())
        return std::nullopt;
    // The patterns know only the plain hyphen, so the en dash written by germanDisplay has to be
    // mapped for its ranges to be read back.
    for (const char16_t dash : {u'\u2013', u'\u2014', u'\u2011', u'\u2212'})
        normalized.replace(QChar(dash), u'-');
    normalized.replace(whitespaceRun(), u" "_s);

    if (const auto match = matchWhole(rangePattern(), normalized)) {
        const auto lower = gramsOfGroups(*match, 1);
        const auto upper = gramsOfGroups(*match, 3);
        if (!lower || !upper || *upper < *lower)
            return std::nullopt;
        // "5-5 kg" is one weight, not a range.
        const auto qualifier = *lower == *upper ? WeightQualifier::Exact : WeightQualifier::Range;
        return WeightValue{qualifier, *lower, *upper};
    }
    if (const auto match = matchWhole(approxPattern(), normalized)) {
        if (const auto value = gramsOfGroups(*match, 1))
            return WeightValue{WeightQualifier::Approx, *value, *value};
        return std::nullopt;
    }
    if (const auto match = matchWhole(exactPattern(), normalized)) {
        if (const auto value = gramsOfGroups(*match, 1))
            return WeightValue{WeightQualifier::Exact, *value, *value};
    }
    return std::nullopt;
}

QString WeightValue::kilograms(int64_t grams)
{
    // Stored or received weights may be negative; work on the magnitude so that
    // even the smallest 64-bit value cannot overflow.
    const uint64_t magnitude = grams < 0 ? 0 - static_cast<uint64_t>(grams) : static_cast<uint64_t>(grams);
    QString text = grams < 0 ? u"-"_s : QString();
    text += QString::number(magnitude / 1000);
    // Padding keeps the place value: 4050 leaves 50, which becomes "050" and is cut to "05",
    // giving "4,05". For 4000 nothing is left and the comma is dropped.
    QString remainder = QString::number(magnitude % 1000).rightJustified(3, u'0');
    while (remainder.endsWith(u'0'))
        remainder.chop(1);
    if (!remainder.isEmpty())
        text += u',' + remainder;
    return text;
}

QString WeightValue::germanDisplay() const
{
    switch (qualifier) {
    case WeightQualifier::Exact:
        return kilograms(minGrams) + u" kg"_s;
    case WeightQualifier::Approx:
        return u"ca. "_s + kilograms(minGrams) + u" kg"_s;
    case WeightQualifier::Range:
        return kilograms(minGrams) + u'\u2013' + kilograms(maxGrams) + u" kg"_s;
    }
    return {};
}

QString WeightValue::qualifierWord(WeightQualifier qualifier)
{
    switch (qualifier) {
    case WeightQualifier::Exact:
        return u"genau"_s;
    case WeightQualifier::Approx:
        return u"ungefähr"_s;
    case WeightQualifier::Range:
        break;
    }
    return u"Bereich"_s;
}
