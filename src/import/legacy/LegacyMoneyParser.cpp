/*
 * Reads an amount cell with a strict pattern first and a lenient one second. A strict match gives
 * an exact amount, a lenient one only a suggestion kept in separate fields, so a guess never lands
 * in cents. Both go through cents, which computes in integers.
 */
#include "import/legacy/LegacyMoneyParser.h"

#include "domain/values/Money.h"
#include "import/legacy/LegacyText.h"

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression &strictPattern()
{
    // A dot is accepted only before groups of three digits: "1.234" means 1234 euros, and "1.23"
    // does not match. Cents always follow a comma.
    static const QRegularExpression pattern = LegacyText::pattern(
        uR"((\d{1,3}(?:\.\d{3})+|\d{1,6})(?:,(\d{1,2}))?\s*(?:€|EUR|Euro)?\s*(EC|Pay\s?Pal)?)"_s,
        true, true);
    return pattern;
}

// "45 E": an amount with the letter E for euro, taken only as a suggestion.
const QRegularExpression &lenientPattern()
{
    static const QRegularExpression pattern = LegacyText::pattern(
        uR"((\d{1,6})(?:,(\d{1,2}))?\s*E\s*€?\s*(EC|Pay\s?Pal)?)"_s, true, true);
    return pattern;
}

PaymentMethod methodOf(const QString &group)
{
    QString word = group.toLower();
    // The patterns allow "Pay Pal" with a gap; left in, it would miss the comparison below and
    // count as cash.
    word.removeIf([](QChar c) { return LegacyText::isBlank(c.unicode()); });
    if (word == u"ec")
        return PaymentMethodValue::Card;
    if (word == u"paypal")
        return PaymentMethodValue::Paypal;
    return PaymentMethodValue::Cash;
}

} // namespace

LegacyMoney LegacyMoneyParser::parse(const QString &text, bool withMethod)
{
    const QString trimmed = text.trimmed();
    LegacyMoney result;
    if (trimmed.isEmpty() || trimmed == u"-" || trimmed == u"\u2013" || trimmed == u"\u2014") {
        result.outcome = LegacyMoney::Outcome::Empty;
        return result;
    }
    for (const bool strict : {true, false}) {
        const auto match = (strict ? strictPattern() : lenientPattern()).match(trimmed);
        if (!match.hasMatch())
            continue;
        const auto amount = cents(match.captured(1), match.captured(2));
        // Digits can match and still give no amount, for instance above the limit. That ends the
        // reading as unreadable without trying the lenient pattern.
        if (!amount) {
            result.outcome = LegacyMoney::Outcome::Unreadable;
            return result;
        }
        std::optional<PaymentMethod> method;
        if (withMethod)
            method = methodOf(match.captured(3));
        if (strict) {
            result.outcome = LegacyMoney::Outcome::Exact;
            result.cents = amount;
            result.method = method;
        } else {
            result.outcome = LegacyMoney::Outcome::Suggestion;
            result.suggestedCents = amount;
            result.suggestedMethod = method;
        }
        return result;
    }
    result.outcome = LegacyMoney::Outcome::Unreadable;
    return result;
}

std::optional<qint64> LegacyMoneyParser::cents(const QString &euroDigits, const QString &centDigits)
{
    QString euroText = euroDigits;
    euroText.remove(u'.');
    if (euroText.isEmpty())
        return std::nullopt;
    const auto euros = LegacyText::integer(euroText);
    // A single cent digit means tens: "1.234,5" becomes 1234 euros and "50", so 123400 + 50 =
    // 123450 cents.
    const QString centText = centDigits.isEmpty()  ? u"00"_s
                             : centDigits.size() == 1 ? centDigits + u'0'
                                                      : centDigits;
    const auto centPart = LegacyText::integer(centText);
    if (!euros || !centPart)
        return std::nullopt;
    qint64 total = 0;
    // The order matters: total is compared with the limit only after the multiplication and the
    // addition have both succeeded without overflow.
    if (__builtin_mul_overflow(*euros, qint64(100), &total)
        || __builtin_add_overflow(total, *centPart, &total) || total > Money::maximumParsedCents)
        return std::nullopt;
    return total;
}
