/*
 * Builds the starting filter and converts a filter to and from a JSON object; fromJson requires
 * both keys that toJson writes, so a filter without one of them does not read.
 */
#include "domain/statistics/StatisticsFilter.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

StatisticsFilter StatisticsFilter::initial()
{
    return {PeriodSelection(PeriodPreset::Month), SpeciesFilter::All};
}

JSONValue StatisticsFilter::toJson() const
{
    JsonObjectWriter object;
    object.setValue(u"period", period.toJson());
    object.setString(u"species", enumRawValue(species));
    return std::move(object).toValue();
}

StatisticsFilter StatisticsFilter::fromJson(const JSONValue &value)
{
    const JsonObjectReader object(value);
    return {PeriodSelection::fromJson(object.requireObject(u"period").value()),
            object.requireEnum<SpeciesFilter>(u"species")};
}
