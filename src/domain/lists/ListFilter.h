#pragma once

#include "base/json/JSONValue.h"
#include "domain/calendar/PeriodSelection.h"
#include "domain/lists/ListKind.h"
#include "domain/lists/TagFilter.h"
#include "domain/pets/SpeciesFilter.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/**
 * What one list shows and in which order. The three lists share the type; each reads only its
 * own fields and ignores the rest. Stored as JSON in the per-store list state, so the coded
 * form is a stored format: every key is required except the four optional conditions.
 */
struct ListFilter
{
    QString query;
    SpeciesFilter species = SpeciesFilter::All;
    PeriodSelection period = PeriodSelection::all();
    TagFilter tags;
    /** Pet list: client groups the owner must carry (any one of them). */
    QSet<QUuid> ownerGroups;
    /** Pet and visit lists: the owning cards' flags count for the flag selection. */
    bool includeInheritedFlags = false;
    /** Client and pet lists: only records without any visit. */
    bool withoutVisits = false;
    // Visit list only, from here to serviceKey.
    bool undatedOnly = false;
    /** Raw status texts. */
    QSet<QString> statuses;
    /** Raw payment texts; "none" stands for no recorded method. */
    QSet<QString> payments;
    std::optional<QUuid> clientID;
    std::optional<QUuid> petID;
    std::optional<bool> amountKnown;
    /** The service text with its whitespace collapsed; empty selects visits without one. */
    std::optional<QString> serviceKey;
    ClientSort clientSort = ClientSort::NameAscending;
    PetSort petSort = PetSort::Name;
    VisitGroupingMode grouping = VisitGroupingMode::Date;

    /** The conditions that hold for that list; order and grouping never count. */
    int activeConditionCount(ListKind kind) const;
    /** A filter without any condition that keeps this one's order and grouping. */
    ListFilter withoutConditions() const;

    JSONValue toJson() const;
    /** Throws DecodingError; there is no fallback per field. */
    static ListFilter fromJson(const JSONValue &value);

    friend bool operator==(const ListFilter &, const ListFilter &) = default;
};

size_t qHash(const ListFilter &filter, size_t seed = 0) noexcept;
