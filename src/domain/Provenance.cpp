/*
 * Writes and reads the two texts that tell where a record came from.
 */
#include "domain/Provenance.h"

using namespace Qt::StringLiterals;

namespace {
const auto systemKey = "sourceSystem"_L1;
const auto recordKey = "sourceRecordID"_L1;
} // namespace

QJsonObject Provenance::toJson() const
{
    return {{systemKey, sourceSystem}, {recordKey, sourceRecordID}};
}

std::optional<Provenance> Provenance::fromJson(const QJsonObject &object)
{
    const auto system = object.value(systemKey);
    const auto record = object.value(recordKey);
    // An absent key gives an undefined value, so it fails here just like null or a number; empty
    // strings pass.
    if (!system.isString() || !record.isString())
        return std::nullopt;
    return Provenance{system.toString(), record.toString()};
}
