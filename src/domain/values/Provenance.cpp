/*
 * Converts a provenance to a JSON object with two string keys and back, using the same key
 * constants both ways.
 */
#include "domain/values/Provenance.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

using namespace Qt::StringLiterals;

namespace {
constexpr QStringView systemKey = u"sourceSystem";
constexpr QStringView recordKey = u"sourceRecordID";
} // namespace

JSONValue Provenance::toJson() const
{
    return JsonObjectWriter().setString(systemKey, sourceSystem).setString(recordKey, sourceRecordID).toValue();
}

std::optional<Provenance> Provenance::fromJson(const JSONValue &value)
{
    try {
        const JsonObjectReader object(value);
        return Provenance{object.requireString(systemKey), object.requireString(recordKey)};
    } catch (const DecodingError &) {
        // Only a DecodingError turns into an absent value; any other exception reaches the caller.
        return std::nullopt;
    }
}
