/*
 * Counts, clears, stores and hashes the conditions of a list filter. toJson() and fromJson()
 * mirror each other key by key, so a field added to one must be added to the other. Sets are
 * written in sorted order, which gives equal filters the same JSON. The hash covers the fields
 * that equality compares.
 */
#include "domain/lists/ListFilter.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "base/text/UuidText.h"
#include "domain/values/SearchNormalizer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A QSet has no dependable iteration order, so without the sort the same filter could be stored
// differently from one run to the next.
QStringList sortedTexts(const QSet<QString> &texts)
{
    QStringList sorted(texts.cbegin(), texts.cend());
    sorted.sort();
    return sorted;
}

// Values repeated in the stored list collapse into one.
template <typename T>
QSet<T> setOf(const QList<T> &values)
{
    return QSet<T>(values.cbegin(), values.cend());
}

} // namespace

// For a visit list with two statuses, one payment and a client chosen, the count is 4. Fields that
// belong to another kind of list may be set, but add nothing.
int ListFilter::activeConditionCount(ListKind kind) const
{
    int count = 0;
    // The search text counts once however many words it has, and not at all when it yields no
    // words.
    if (!SearchNormalizer::queryWords(query).isEmpty())
        ++count;
    if (species != SpeciesFilter::All)
        ++count;
    if (period.preset != PeriodPreset::All)
        ++count;
    count += tags.count();
    // Inheriting flags only widens a flag selection, so it is no condition while no flag is
    // chosen.
    const bool inheritedCounts = includeInheritedFlags && !tags.flags.isEmpty();
    switch (kind) {
    case ListKind::Clients:
        count += withoutVisits ? 1 : 0;
        break;
    case ListKind::Pets:
        count += int(ownerGroups.size());
        count += inheritedCounts ? 1 : 0;
        count += withoutVisits ? 1 : 0;
        break;
    case ListKind::Visits:
        count += inheritedCounts ? 1 : 0;
        count += undatedOnly ? 1 : 0;
        count += int(statuses.size() + payments.size());
        count += clientID ? 1 : 0;
        count += petID ? 1 : 0;
        // Presence counts, not the value: amountKnown set to false is a condition, and so is an
        // empty serviceKey.
        count += amountKnown ? 1 : 0;
        count += serviceKey ? 1 : 0;
        break;
    }
    return count;
}

ListFilter ListFilter::withoutConditions() const
{
    // Starts from the defaults, so a condition added later is cleared without a change here, while
    // a new order field has to be copied.
    ListFilter cleared;
    cleared.clientSort = clientSort;
    cleared.petSort = petSort;
    cleared.grouping = grouping;
    return cleared;
}

JSONValue ListFilter::toJson() const
{
    JsonObjectWriter object;
    object.setString(u"query", query);
    object.setString(u"species", enumRawValue(species));
    object.setValue(u"period", period.toJson());
    object.setValue(u"tags", tags.toJson());
    object.setUuidArray(u"ownerGroups", uuidsInTextOrder(ownerGroups));
    object.setBool(u"includeInheritedFlags", includeInheritedFlags);
    object.setBool(u"withoutVisits", withoutVisits);
    object.setBool(u"undatedOnly", undatedOnly);
    object.setStringArray(u"statuses", sortedTexts(statuses));
    object.setStringArray(u"payments", sortedTexts(payments));
    // The optional conditions are written only when set. A missing key thus means no condition,
    // which keeps it apart from a stored false or an empty service text.
    if (clientID)
        object.setUuid(u"clientID", *clientID);
    if (petID)
        object.setUuid(u"petID", *petID);
    if (amountKnown)
        object.setBool(u"amountKnown", *amountKnown);
    if (serviceKey)
        object.setString(u"serviceKey", *serviceKey);
    object.setString(u"clientSort", enumRawValue(clientSort));
    object.setString(u"petSort", enumRawValue(petSort));
    object.setString(u"grouping", enumRawValue(grouping));
    return std::move(object).toValue();
}

ListFilter ListFilter::fromJson(const JSONValue &value)
{
    const JsonObjectReader object(value);
    ListFilter filter;
    filter.query = object.requireString(u"query");
    filter.species = object.requireEnum<SpeciesFilter>(u"species");
    filter.period = PeriodSelection::fromJson(object.requireObject(u"period").value());
    filter.tags = TagFilter::fromJson(object.requireObject(u"tags").value());
    filter.ownerGroups = setOf(object.requireUuidArray(u"ownerGroups"));
    filter.includeInheritedFlags = object.requireBool(u"includeInheritedFlags");
    filter.withoutVisits = object.requireBool(u"withoutVisits");
    filter.undatedOnly = object.requireBool(u"undatedOnly");
    // Statuses and payments are taken as raw texts, so an unknown one is kept, whereas the enum
    // fields go through requireEnum.
    filter.statuses = setOf(object.requireStringArray(u"statuses"));
    filter.payments = setOf(object.requireStringArray(u"payments"));
    filter.clientID = object.optionalUuid(u"clientID");
    filter.petID = object.optionalUuid(u"petID");
    filter.amountKnown = object.optionalBool(u"amountKnown");
    filter.serviceKey = object.optionalString(u"serviceKey");
    filter.clientSort = object.requireEnum<ClientSort>(u"clientSort");
    filter.petSort = object.requireEnum<PetSort>(u"petSort");
    filter.grouping = object.requireEnum<VisitGroupingMode>(u"grouping");
    return filter;
}

size_t qHash(const ListFilter &filter, size_t seed) noexcept
{
    seed = qHashMulti(seed, filter.query, static_cast<int>(filter.species), filter.period,
                      filter.tags, filter.ownerGroups, filter.includeInheritedFlags,
                      filter.withoutVisits, filter.undatedOnly, filter.statuses, filter.payments);
    // Continues from the first hash. Each optional goes in as value and presence, because value_or
    // alone would hash an unset amountKnown like one set to false.
    return qHashMulti(seed, filter.clientID.value_or(QUuid()), filter.clientID.has_value(),
                      filter.petID.value_or(QUuid()), filter.petID.has_value(),
                      filter.amountKnown.value_or(false), filter.amountKnown.has_value(),
                      filter.serviceKey.value_or(QString()), filter.serviceKey.has_value(),
                      static_cast<int>(filter.clientSort), static_cast<int>(filter.petSort),
                      static_cast<int>(filter.grouping));
}
