#pragma once

#include "import/legacy/LegacyMoney.h"

#include <QtCore/QString>

#include <optional>

/** Reads hand-typed amounts such as "45,00 EUR EC", "1.234,5 €" or "45 E". */
class LegacyMoneyParser
{
public:
    LegacyMoneyParser() = delete;

    /** With `withMethod`, a trailing "EC" or "PayPal" (or nothing: cash) is read too. */
    static LegacyMoney parse(const QString &text, bool withMethod);
    /** Euro digits with optional "." groups and up to two cent digits; absent above 10 million euros. */
    static std::optional<qint64> cents(const QString &euroDigits, const QString &centDigits);
};
