/*
 * Turns a saved list view into JSON and back, leaving the nested filter to ListFilter's own
 * conversion.
 */
#include "domain/lists/SavedListView.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JSONValue SavedListView::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id);
    object.setString(u"name", name);
    object.setString(u"kind", enumRawValue(kind));
    object.setValue(u"filter", filter.toJson());
    return std::move(object).toValue();
}

SavedListView SavedListView::fromJson(const JSONValue &value)
{
    const JsonObjectReader object(value);
    // The values fill the struct by position, so their order must follow its field declarations.
    return {object.requireUuid(u"id"), object.requireString(u"name"),
            object.requireEnum<ListKind>(u"kind"),
            ListFilter::fromJson(object.requireObject(u"filter").value())};
}
