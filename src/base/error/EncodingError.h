#pragma once

#include "base/error/TandorError.h"

#include <QtCore/QString>

/**
 * A value could not be written as JSON (a non-finite double, an invalid date). Writers of
 * payloads turn it into their own failure; it has no German text.
 */
class EncodingError : public TandorError
{
public:
    explicit EncodingError(QString description) : m_description(std::move(description)) {}

    /** What could not be written, for logs and tests; names keys, never values. */
    const QString &description() const { return m_description; }

    QString domain() const override;
    int code() const override { return 1; }

private:
    QString m_description;
};
