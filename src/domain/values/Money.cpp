/*
 * Converts between whole cents and German euro texts. Parsing strips blanks and a currency suffix,
 * splits at the decimal separator, then checks digits and size before it calculates. Empty input
 * gives no amount, while a refused one throws an error with its reason. Splitting looks only at
 * separators and lengths, so its parts may still hold other characters until the digit check. No
 * floating point is used, so no cent is lost to rounding.
 */
#include "domain/values/Money.h"

#include "base/text/DigitText.h"

#include <QtCore/QList>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 maximumEuros = 10'000'000;

using Reason = Money::ParseError::Reason;

// Blanks without line breaks: tabs and space separators.
bool moneyIsBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedBlanks(QStringView text)
{
    while (!text.isEmpty() && moneyIsBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && moneyIsBlank(text.back()))
        text.chop(1);
    return text;
}

QStringView withoutCurrencySuffix(QStringView text)
{
    // Blanks before the suffix go with it, so "12 €" leaves "12"; only one suffix is removed.
    if (text.endsWith(u'€'))
        return trimmedBlanks(text.chopped(1));
    if (text.endsWith(Money::currencyCode, Qt::CaseInsensitive))
        return trimmedBlanks(text.chopped(Money::currencyCode.size()));
    return text;
}

// "1.234.567" gives "1234567"; a dot that is not between groups of three is refused.
QString withoutThousandsSeparators(QStringView text)
{
    if (!text.contains(u'.'))
        return text.toString();
    const auto pieces = text.split(u'.');
    QString joined;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const qsizetype size = pieces[i].size();
        // The first group has one to three characters, later ones exactly three: "1.234,50"
        // passes, "1234.567,00" does not.
        const bool fits = i == 0 ? (size >= 1 && size <= 3) : size == 3;
        if (!fits)
            throw Money::ParseError(Reason::InvalidFormat);
        joined += pieces[i];
    }
    return joined;
}

struct AmountParts
{
    QString euros;
    QString cents;
};

// The comma is always the decimal separator; a dot only when it cannot be a thousands separator.
AmountParts splitDecimal(QStringView text)
{
    const qsizetype commas = text.count(u',');
    const qsizetype dots = text.count(u'.');
    if (commas >= 2)
        throw Money::ParseError(Reason::InvalidFormat);
    if (commas == 1) {
        const qsizetype comma = text.indexOf(u',');
        return {withoutThousandsSeparators(text.first(comma)), text.sliced(comma + 1).toString()};
    }
    if (dots == 1) {
        const qsizetype dot = text.indexOf(u'.');
        const QStringView left = text.first(dot);
        const QStringView right = text.sliced(dot + 1);
        // "1.234" is read as 1234 euros and "1.23" as 1 euro 23. "1234.567" cannot be grouped that
        // way, so it splits into three decimals and is refused later.
        if (right.size() == 3 && left.size() >= 1 && left.size() <= 3)
            return {left + right, QString()};
        return {left.toString(), right.toString()};
    }
    if (dots >= 2)
        return {withoutThousandsSeparators(text), QString()};
    return {text.toString(), QString()};
}

} // namespace

QString Money::ParseError::domain() const
{
    return u"Tandor.Money.ParseError"_s;
}

QString Money::format(qint64 cents)
{
    // The sign is written separately because -5 / 100 is 0 and would lose it: -5 gives "-0,05 €".
    const quint64 magnitude = DigitText::magnitude(cents);
    return (cents < 0 ? u"-"_s : QString()) + DigitText::grouped(magnitude / 100) + u','
        + DigitText::twoDigits(magnitude % 100) + u" €"_s;
}

QString Money::editableText(std::optional<qint64> cents)
{
    if (!cents)
        return {};
    const quint64 magnitude = DigitText::magnitude(*cents);
    return (*cents < 0 ? u"-"_s : QString()) + QString::number(magnitude / 100) + u','
        + DigitText::twoDigits(magnitude % 100);
}

std::optional<qint64> Money::parseCents(QStringView input)
{
    const QStringView text = withoutCurrencySuffix(input.trimmed());
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(u'-'))
        throw ParseError(Reason::Negative);

    const AmountParts parts = splitDecimal(text);
    // One side may be missing, as in ",5" or "5,", but a lone comma has neither.
    if (parts.euros.isEmpty() && parts.cents.isEmpty())
        throw ParseError(Reason::InvalidFormat);
    if (!DigitText::isAsciiDigits(parts.euros) || !DigitText::isAsciiDigits(parts.cents))
        throw ParseError(Reason::InvalidFormat);
    if (parts.cents.size() > 2)
        throw ParseError(Reason::TooManyDecimals);

    // Leading zeros must not count towards the length limit, or "000000012" would be refused as
    // too large.
    const QStringView significant = DigitText::withoutLeadingZeros(parts.euros);
    // More than eight significant digits is above ten million, and may not fit 64 bits.
    if (significant.size() > 8)
        throw ParseError(Reason::TooLarge);
    const qint64 euros = significant.isEmpty() ? 0 : significant.toLongLong();
    if (euros > maximumEuros)
        throw ParseError(Reason::TooLarge);
    // Padding makes one digit mean tenths: "5" becomes "50", while "05" becomes "050" and is cut
    // back to "05". The length check above keeps a third decimal from being dropped silently.
    const qint64 centsPart = parts.cents.isEmpty() ? 0 : QString(parts.cents + u"0"_s).first(2).toLongLong();

    // At most 10,000,000 euros and 99 cents arrive here, so the sum cannot overflow. The euro
    // check ignores the cents, which is why the total has a limit too.
    const qint64 total = euros * 100 + centsPart;
    if (total > maximumParsedCents)
        throw ParseError(Reason::TooLarge);
    return total;
}
