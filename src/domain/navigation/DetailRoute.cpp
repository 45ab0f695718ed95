/*
 * Converts a route to and from a JSON object whose single case key names the kind and wraps the
 * id. Writing and reading share the inner key and the kind's text table, so changing either breaks
 * routes that are already encoded.
 */
#include "domain/navigation/DetailRoute.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView payloadKey = u"_0";

} // namespace

JSONValue DetailRoute::toJson() const
{
    JsonObjectWriter payload;
    payload.setUuid(payloadKey, m_id);
    JsonObjectWriter route;
    route.setObject(enumRawValue(m_kind), payload);
    return route.toValue();
}

DetailRoute DetailRoute::fromJson(const JSONValue &value)
{
    const JsonObjectReader reader(value);
    std::optional<Kind> found;
    int caseKeys = 0;
    for (const auto &[kind, name] : EnumTexts<Kind>::table) {
        if (reader.contains(QString::fromLatin1(name))) {
            found = kind;
            ++caseKeys;
        }
    }
    if (caseKeys != 1) {
        throw DecodingError(DecodingError::Kind::TypeMismatch,
                            u"Invalid number of keys found, expected one."_s);
    }
    // The count check above guarantees that found holds a kind, so the dereference is valid.
    const JsonObjectReader payload = reader.requireObject(enumRawValue(*found));
    return {*found, payload.requireUuid(payloadKey)};
}
