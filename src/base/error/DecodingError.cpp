/*
 * Builds the errors for JSON that does not fit, each a kind with a description. The factories only
 * return the error, which the caller must throw; requireString() throws by itself.
 */
#include "base/error/DecodingError.h"

#include "base/json/JSONValue.h"

using namespace Qt::StringLiterals;

DecodingError::DecodingError(Kind kind, QString description)
    : m_kind(kind)
    , m_description(std::move(description))
{
}

DecodingError DecodingError::typeMismatch(const QString &key)
{
    return {Kind::TypeMismatch, u"Wrong JSON type for key \""_s + key + u'"'};
}

DecodingError DecodingError::valueNotFound(const QString &key)
{
    return {Kind::ValueNotFound, u"Null for required key \""_s + key + u'"'};
}

DecodingError DecodingError::keyNotFound(const QString &key)
{
    return {Kind::KeyNotFound, u"Missing key \""_s + key + u'"'};
}

DecodingError DecodingError::dataCorrupted(QString description)
{
    return {Kind::DataCorrupted, std::move(description)};
}

QString DecodingError::requireString(const JSONValue &value)
{
    // Tested first, since asString() gives nothing for null either and it would pass as a type
    // mismatch.
    if (value.isNull())
        throw DecodingError(Kind::ValueNotFound, u"Expected a string, found null"_s);
    if (const QString *text = value.asString())
        return *text;
    throw DecodingError(Kind::TypeMismatch, u"Expected a string"_s);
}

QString DecodingError::domain() const
{
    return u"Tandor.DecodingError"_s;
}

int DecodingError::code() const
{
    // Counted from 0 in the enum's order: DataCorrupted is 3, and a kind inserted earlier would
    // shift it.
    return static_cast<int>(m_kind);
}
