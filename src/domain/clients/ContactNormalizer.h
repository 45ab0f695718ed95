#pragma once

#include "domain/clients/ContactKind.h"

#include <QtCore/QString>

#include <optional>

/** The normalised value stored beside a contact's typed value, for search and matching. */
class ContactNormalizer
{
public:
    /** Phone: its digits, "+" kept in front; e-mail: lower case; other kinds: no value. */
    static std::optional<QString> normalizedValue(const ContactKind &kind, const QString &rawValue);
};
