#pragma once

#include "base/error/TandorError.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QLatin1StringView>

#include <initializer_list>
#include <optional>

class StoredObject;

/**
 * Base of the errors that entity classes raise from their save-time checks. The domain is the
 * application identifier followed by the family suffix (".MissingParentLink"); the code is
 * fixed per case. They carry no message of their own.
 */
class IntegrityError : public TandorError
{
public:
    IntegrityError(QLatin1StringView domainSuffix, int code);

    QString domain() const override;
    int code() const override { return m_code; }

    /** Whether the update of a saved object changes one of `properties`. */
    static bool changesAny(const StoredObject &object,
                           std::initializer_list<QLatin1StringView> properties);

private:
    QLatin1StringView m_domainSuffix;
    int m_code;
};

/** A family whose cases are numbered from 1 to `lastCase`; a case's number is its code. */
template <typename CaseType, CaseType lastCase>
class NumberedIntegrityError : public IntegrityError
{
public:
    using Case = CaseType;

    Case errorCase() const { return m_case; }

    /** No case for a code outside 1 to the last case's. */
    static std::optional<Case> fromCode(int code)
    {
        if (code < 1 || code > static_cast<int>(lastCase))
            return std::nullopt;
        return static_cast<Case>(code);
    }

    friend bool operator==(const NumberedIntegrityError &a, const NumberedIntegrityError &b)
    {
        return a.m_case == b.m_case;
    }
    friend size_t qHash(const NumberedIntegrityError &error, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(error.m_case), seed);
    }

protected:
    NumberedIntegrityError(QLatin1StringView domainSuffix, Case errorCase)
        : IntegrityError(domainSuffix, static_cast<int>(errorCase)), m_case(errorCase)
    {
    }

private:
    Case m_case;
};
