#pragma once

#include <QtCore/QHashFunctions>
#include "base/json/JSONValue.h"

#include <QtCore/QString>

#include <optional>

/** Where an imported or taken-over record came from. */
struct Provenance
{
    QString sourceSystem;
    QString sourceRecordID;

    /** Both keys always written. */
    JSONValue toJson() const;
    /** No value unless both keys hold strings. */
    static std::optional<Provenance> fromJson(const JSONValue &value);

    friend bool operator==(const Provenance &, const Provenance &) = default;
    friend size_t qHash(const Provenance &value, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, value.sourceSystem, value.sourceRecordID);
    }
};
