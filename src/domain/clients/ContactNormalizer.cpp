/*
 * Derives the comparable form of a contact value from its kind, or no value when there is nothing
 * to compare.
 */
#include "domain/clients/ContactNormalizer.h"

#include "domain/values/SearchNormalizer.h"

using namespace Qt::StringLiterals;

std::optional<QString> ContactNormalizer::normalizedValue(const ContactKind &kind,
                                                          const QString &rawValue)
{
    const QString trimmed = rawValue.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (kind == ContactKindValue::Phone) {
        const QString digits = SearchNormalizer::digits(trimmed);
        // Checked before the "+" is put back, so that an entry of "+" alone gives no value.
        if (digits.isEmpty())
            return std::nullopt;
        return trimmed.startsWith(u'+') ? QString(u'+' + digits) : digits;
    }
    if (kind == ContactKindValue::Email)
        return trimmed.toLower();
    return std::nullopt;
}
