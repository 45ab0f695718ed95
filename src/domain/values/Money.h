#pragma once

#include "base/error/CaseError.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

/**
 * Amounts are whole euro cents in a signed 64-bit integer; an amount that was not given is
 * absent, never 0. Turns cents into German text and the user's text back into cents.
 */
class Money
{
public:
    Money() = delete;

    /** Why a typed amount was refused; carries no text, each caller has its own message. */
    class ParseError : public CaseError
    {
    public:
        enum Reason {
            InvalidFormat,
            Negative,
            TooManyDecimals,
            TooLarge,
        };

        ParseError(Reason reason) : CaseError(reason) {}

        Reason reason() const { return static_cast<Reason>(code()); }
        QString domain() const override;
    };

    /** The currency of every amount, as a visit stores it. */
    static inline const QString currencyCode = QStringLiteral("EUR");

    /** Largest amount the parser accepts: ten million euros. */
    static constexpr qint64 maximumParsedCents = 1'000'000'000;

    /** "1.234,56 €"; any value, negative ones included. */
    static QString format(qint64 cents);
    /** "1234,56" for an amount field; empty when absent. */
    static QString editableText(std::optional<qint64> cents);
    /** Absent for empty input; throws ParseError for text it cannot read. */
    static std::optional<qint64> parseCents(QStringView text);
};
