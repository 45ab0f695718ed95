/*
 * Holds the logic of one suggested field change: whether it is undecided, how its field and values
 * read in German, and its JSON form. Labels come from a fixed table searched by entity and field
 * together. Reading and writing use the same seven keys, four of them required.
 */
#include "domain/intake/IntakeSuggestion.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "domain/pets/PetSex.h"

using namespace Qt::StringLiterals;

namespace {

struct IntakeSuggestionFieldLabel
{
    QStringView entity;
    QStringView field;
    QStringView label;
};

// Both columns must match, so one field text could carry a different label for each entity.
constexpr IntakeSuggestionFieldLabel intakeSuggestionFieldLabels[] = {
    {u"client", u"city", u"Wohnort"},
    {u"client", u"displayName", u"Name des Kunden"},
    {u"client", u"phone", u"Telefon (neu)"},
    {u"client", u"email", u"E-Mail (neu)"},
    {u"pet", u"name", u"Name des Tieres"},
    {u"pet", u"breed", u"Rasse"},
    {u"pet", u"sex", u"Geschlecht"},
};

} // namespace

bool IntakeSuggestion::isOpen() const
{
    // The comparison is exact and case-sensitive, so "Open" would count as decided.
    return state == u"open";
}

QString IntakeSuggestion::germanFieldLabel() const
{
    for (const IntakeSuggestionFieldLabel &row : intakeSuggestionFieldLabels) {
        if (row.entity == entity && row.field == field)
            return row.label.toString();
    }
    // A pair outside the table, such as "pet" with "city", shows the field text "city".
    return field;
}

QString IntakeSuggestion::display(const std::optional<QString> &value, const QString &field)
{
    // Absent and empty look alike here, while toJson() keeps them apart: it writes an empty text
    // but leaves out an absent one.
    if (!value || value->isEmpty())
        return u"–"_s;
    if (field == u"sex")
        return PetSex::fromRawValue(*value).germanLabel();
    return *value;
}

JsonObjectWriter IntakeSuggestion::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id).setString(u"entity", entity).setString(u"field", field).setString(u"state", state);
    if (entityID)
        object.setUuid(u"entityID", *entityID);
    if (crmValue)
        object.setString(u"crmValue", *crmValue);
    if (sourceValue)
        object.setString(u"sourceValue", *sourceValue);
    return object;
}

IntakeSuggestion IntakeSuggestion::fromJson(const JsonObjectReader &object)
{
    return {
        .id = object.requireUuid(u"id"),
        .entity = object.requireString(u"entity"),
        .entityID = object.optionalUuid(u"entityID"),
        .field = object.requireString(u"field"),
        .crmValue = object.optionalString(u"crmValue"),
        .sourceValue = object.optionalString(u"sourceValue"),
        .state = object.requireString(u"state"),
    };
}
