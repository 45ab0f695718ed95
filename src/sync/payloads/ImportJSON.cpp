/*
 * Converts nested import values to JSON text and back. The encode overloads build an object and
 * hand it to encodeObject; decode parses the text and lets valueFrom choose the conversion for the
 * requested type.
 */
#include "sync/payloads/ImportJSON.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonFormHelpers.h"
#include "sync/MutationEnvelope.h"

namespace {

template <typename T>
T valueFrom(const JsonObjectReader &object)
{
    return T::fromJson(object);
}

// QMap has no fromJson, so the general template would not compile for it; this specialization
// sends the dispute map through stringMap instead.
template <>
QMap<QString, QString> valueFrom(const JsonObjectReader &object)
{
    return JsonFormHelpers::stringMap(object);
}

} // namespace

QString ImportJSON::encode(const SourceOriginals &originals)
{
    return encodeObject(originals.toJson());
}

QString ImportJSON::encode(const SourceInterpretation &interpretation)
{
    return encodeObject(interpretation.toJson());
}

QString ImportJSON::encode(const PendingSourceChange &change)
{
    return encodeObject(change.toJson());
}

QString ImportJSON::encode(const ImportSummary &summary)
{
    return encodeObject(summary.toJson());
}

QString ImportJSON::encode(const QMap<QString, QString> &decisions)
{
    return encodeObject(JsonFormHelpers::stringMap(decisions));
}

QString ImportJSON::encodeObject(const JsonObjectWriter &object)
{
    return QString::fromUtf8(MutationEnvelope::makeEncoder().encode(object.toValue()));
}

template <typename T>
std::optional<T> ImportJSON::decode(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Only DecodingError becomes an empty result; other exceptions go on to the caller. An empty
    // string does not count as absent and still reaches the parser.
    try {
        return valueFrom<T>(JsonObjectReader::parse(text->toUtf8()));
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// decode is defined in this file, so each supported type needs an instantiation here; using
// another type elsewhere would fail at link time.
template std::optional<SourceOriginals> ImportJSON::decode(const std::optional<QString> &);
template std::optional<SourceInterpretation> ImportJSON::decode(const std::optional<QString> &);
template std::optional<PendingSourceChange> ImportJSON::decode(const std::optional<QString> &);
template std::optional<ImportSummary> ImportJSON::decode(const std::optional<QString> &);
template std::optional<QMap<QString, QString>> ImportJSON::decode(const std::optional<QString> &);
