#pragma once

#include "domain/pets/WeightQualifier.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <cstdint>
#include <optional>

/** A pet's weight in whole grams: exact, approximate, or a range. */
struct WeightValue
{
    WeightQualifier qualifier = WeightQualifier::Exact;
    /** The weight, or the lower bound of a range. */
    int64_t minGrams = 0;
    /** Equal to minGrams unless the qualifier is Range. */
    int64_t maxGrams = 0;

    /**
     * Reads a weight as users and bookings write it ("12,5 kg", "ca. 8", "10 bis 12").
     * Gives no value for empty or unreadable text and for weights outside 10 g to 250 kg.
     */
    static std::optional<WeightValue> parse(const std::optional<QString> &text);

    /** Grams as a German kilogram number without unit: 12500 gives "12,5". */
    static QString kilograms(int64_t grams);

    /** "genau", "ungefähr" or "Bereich". */
    static QString qualifierWord(WeightQualifier qualifier);

    /** "12,5 kg", "ca. 8 kg" or "10,5–12 kg". */
    QString germanDisplay() const;

    friend bool operator==(const WeightValue &, const WeightValue &) = default;
    friend size_t qHash(const WeightValue &value, size_t seed = 0)
    {
        return qHashMulti(seed, static_cast<int>(value.qualifier), value.minGrams, value.maxGrams);
    }
};
