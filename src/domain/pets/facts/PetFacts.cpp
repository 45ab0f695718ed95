/*
 * Decides which fact is current by turning facts into order keys and comparing these with
 * isMoreCurrent. ordered sorts the whole list whatever the status, while current makes one pass
 * over the active facts.
 */
#include "domain/pets/facts/PetFacts.h"

#include <algorithm>

bool PetFacts::isMoreCurrent(const PetFactOrderKey &a, const PetFactOrderKey &b)
{
    if (a.observedOn.has_value() != b.observedOn.has_value())
        return a.observedOn.has_value();
    // Both days are present or both absent by now, so testing one is enough. ISO texts compare
    // like dates: "2025-03-01" is greater than "2024-12-31".
    if (a.observedOn && *a.observedOn != *b.observedOn)
        return *a.observedOn > *b.observedOn;
    if (a.sourceRank != b.sourceRank)
        return a.sourceRank > b.sourceRank;
    // Keys carry whole seconds, so facts created within the same second fall through to the id.
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    return a.id.toUpper() > b.id.toUpper();
}

QList<PetFactRecord> PetFacts::ordered(const QList<PetFactRecord> &facts)
{
    // Keys are built once per fact here, not again in each comparison of the sort.
    QList<std::pair<PetFactOrderKey, PetFactRecord>> keyed;
    keyed.reserve(facts.size());
    for (const auto &fact : facts)
        keyed.append({PetFactOrderKey::of(fact), fact});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return isMoreCurrent(a.first, b.first); });
    QList<PetFactRecord> result;
    result.reserve(keyed.size());
    for (auto &[key, fact] : keyed)
        result.append(std::move(fact));
    return result;
}

std::optional<PetFactRecord> PetFacts::current(const QList<PetFactRecord> &facts)
{
    // Points into the caller's list and is copied on return; best and bestKey must change
    // together.
    const PetFactRecord *best = nullptr;
    std::optional<PetFactOrderKey> bestKey;
    for (const auto &fact : facts) {
        if (fact.status != PetFactStatusValue::Active)
            continue;
        auto key = PetFactOrderKey::of(fact);
        if (!best || isMoreCurrent(key, *bestKey)) {
            best = &fact;
            bestKey = std::move(key);
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}
