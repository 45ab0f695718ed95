#pragma once

#include <QtCore/QString>

class TandorError;

/** The domain and code of an underlying failure, kept where the failure itself is not. */
struct ErrorSummary
{
    QString domain;
    int code = 0;

    static ErrorSummary of(const TandorError &error);
    /** "<domain> <code>", as messages and logs show it. */
    QString text() const;

    friend bool operator==(const ErrorSummary &, const ErrorSummary &) = default;
};
