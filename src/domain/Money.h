#pragma once

#include "domain/TandorError.h"

#include <QtCore/QHashFunctions>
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
    class ParseError : public TandorError
    {
    public:
        enum Reason {
            InvalidFormat,
            Negative,
            TooManyDecimals,
            TooLarge,
        };

        ParseError(Reason reason) : m_reason(reason) {}

        Reason reason() const { return m_reason; }
        QString domain() const override;
        int code() const override { return static_cast<int>(m_reason); }

        friend bool operator==(const ParseError &a, const ParseError &b) { return a.m_reason == b.m_reason; }
        friend size_t qHash(const ParseError &error, size_t seed = 0) noexcept
        {
            return ::qHash(static_cast<int>(error.m_reason), seed);
        }

    private:
        Reason m_reason;
    };

    /** Largest amount the parser accepts: ten million euros. */
    static constexpr qint64 maximumParsedCents = 1'000'000'000;

    /** "1.234,56 €"; any value, negative ones included. */
    static QString format(qint64 cents);
    /** "1234,56" for an amount field; empty when absent. */
    static QString editableText(std::optional<qint64> cents);
    /** Absent for empty input; throws ParseError for text it cannot read. */
    static std::optional<qint64> parseCents(QStringView text);
};
