/*
 * Writes the original cells of a record and how its CSV row was found as one JSON object, and
 * reads them back. The page cells and the match are required, the other parts optional; the nested
 * objects are left to the toJson and fromJson of their own types.
 */
#include "domain/legacy/SourceOriginals.h"

#include "base/json/JsonFormHelpers.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter SourceOriginals::toJson() const
{
    JsonObjectWriter object;
    // The match is written even when no CSV row was found, since "none" is a case of its own and
    // fromJson requires the key.
    object.setObject(u"html", html.toJson()).setObject(u"csvMatch", csvMatch.toJson());
    JsonFormHelpers::setIfPresent(object, u"overview", overview);
    JsonFormHelpers::setIfPresent(object, u"csv", csv);
    JsonFormHelpers::setIfPresent(object, u"dateISO", dateISO);
    JsonFormHelpers::setIfPresent(object, u"bodyText", bodyText);
    JsonFormHelpers::setIfPresent(object, u"pagePath", pagePath);
    return object;
}

SourceOriginals SourceOriginals::fromJson(const JsonObjectReader &object)
{
    SourceOriginals originals;
    originals.html = LegacyValues::fromJson(object.requireObject(u"html"));
    originals.csvMatch = CSVMatch::fromJson(object.requireObject(u"csvMatch"));
    originals.overview = JsonFormHelpers::optionalValue<LegacyValues>(object, u"overview");
    originals.csv = JsonFormHelpers::optionalValue<LegacyValues>(object, u"csv");
    originals.dateISO = object.optionalString(u"dateISO");
    originals.bodyText = object.optionalString(u"bodyText");
    originals.pagePath = object.optionalString(u"pagePath");
    return originals;
}
