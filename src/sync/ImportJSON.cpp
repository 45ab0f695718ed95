/*
 * Renders import values as JSON text. Each encode() overload turns its argument into a JSON
 * object, and encodeObject() writes them all with the outbox envelope's encoder, so both kinds of
 * text follow the same formatting rules.
 */
#include "sync/ImportJSON.h"

#include "domain/JsonFormHelpers.h"
#include "sync/MutationEnvelope.h"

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
