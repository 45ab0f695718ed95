#pragma once

#include <QtCore/QString>

#include <exception>

class TandorError;

/** The domain and code of an underlying failure, kept where the failure itself is not. */
struct ErrorSummary
{
    QString domain;
    int code = 0;

    static ErrorSummary of(const TandorError &error);
    /**
     * Of any standard exception: a TandorError's own, a system error's category name and
     * value, otherwise the exception's type name with code 0.
     */
    static ErrorSummary of(const std::exception &error);
    /** As above; anything thrown that is no standard exception gives "unknown" and 0. */
    static ErrorSummary of(const std::exception_ptr &error);
    /** "<domain> <code>", as messages and logs show it. */
    QString text() const;

    friend bool operator==(const ErrorSummary &, const ErrorSummary &) = default;
};
