/*
 * Stores a match as a JSON object with one case key whose value is again an object; only
 * "approximate" fills it, with the names of the differing fields. Reading accepts exactly one of
 * the three case keys and maps the names back to fields.
 */
#include "domain/legacy/CSVMatch.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

JsonObjectWriter CSVMatch::toJson() const
{
    JsonObjectWriter object;
    switch (m_kind) {
    case Kind::Exact:
        object.setObject(u"exact", JsonObjectWriter());
        break;
    case Kind::Approximate: {
        QStringList names;
        // Names are written in list order, and fromJson() rebuilds the list in that same order.
        for (const LegacyField field : m_differingFields)
            names.append(LegacyFields::name(field));
        object.setObject(u"approximate", JsonObjectWriter().setStringArray(u"differingFields", names));
        break;
    }
    case Kind::None:
        object.setObject(u"none", JsonObjectWriter());
        break;
    }
    return object;
}

CSVMatch CSVMatch::fromJson(const JsonObjectReader &object)
{
    // Each key counts 0 or 1: "exact" beside "none" makes 2, an object with no case key makes 0,
    // and both are refused.
    const int cases = int(object.contains(u"exact")) + int(object.contains(u"approximate"))
                      + int(object.contains(u"none"));
    // Other keys are ignored; the one case must be unambiguous.
    if (cases != 1)
        throw DecodingError(DecodingError::Kind::TypeMismatch,
                            u"Invalid number of keys found, expected one."_s);
    if (object.contains(u"exact")) {
        // The returned reader is not needed; the call is made to require an object under the key.
        object.requireObject(u"exact");
        return exact();
    }
    if (object.contains(u"none")) {
        object.requireObject(u"none");
        return none();
    }
    // One key was counted and the other two are ruled out, so this one must be present.
    const JsonObjectReader approximateCase = object.requireObject(u"approximate");
    QList<LegacyField> fields;
    for (const QString &name : approximateCase.requireStringArray(u"differingFields")) {
        const auto field = LegacyFields::fromName(name);
        // One unknown name fails the whole match; skipping it would understate the differences.
        // The append below relies on fail() not returning.
        if (!field)
            approximateCase.fail(DecodingError::Kind::DataCorrupted, u"differingFields");
        fields.append(*field);
    }
    return approximate(fields);
}
