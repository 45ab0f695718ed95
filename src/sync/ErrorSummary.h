#pragma once

#include "domain/TandorError.h"

#include <QtCore/QString>

/** The domain and code of an underlying error, carried by errors that wrap it. */
struct ErrorSummary
{
    QString domain;
    int code = 0;

    static ErrorSummary of(const TandorError &error) { return {error.domain(), error.code()}; }

    /** The domain, one blank and the code in decimal digits, as messages and logs show it. */
    QString text() const { return domain + u' ' + QString::number(code); }

    friend bool operator==(const ErrorSummary &, const ErrorSummary &) = default;
};
