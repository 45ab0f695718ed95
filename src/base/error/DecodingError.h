#pragma once

#include "base/error/TandorError.h"

class JSONValue;
#include <QtCore/QString>

/**
 * Reading a JSON document into one of our values failed. Thrown by every reader of stored or
 * received JSON; one failure fails the whole surrounding document.
 */
class DecodingError : public TandorError
{
public:
    enum class Kind {
        TypeMismatch,  // a value of the wrong JSON type
        ValueNotFound, // a required key holds null
        KeyNotFound,   // a required key is missing
        DataCorrupted, // the value has the right type but cannot be read
    };

    DecodingError(Kind kind, QString description);

    static DecodingError typeMismatch(const QString &key);
    static DecodingError valueNotFound(const QString &key);
    static DecodingError keyNotFound(const QString &key);
    static DecodingError dataCorrupted(QString description);

    /** The text of a JSON string; throws valueNotFound for null, else typeMismatch. */
    static QString requireString(const JSONValue &value);

    Kind kind() const { return m_kind; }
    /** What went wrong, for logs and tests; never shown to the user. */
    QString description() const { return m_description; }

    QString domain() const override;
    int code() const override;

private:
    Kind m_kind;
    QString m_description;
};
