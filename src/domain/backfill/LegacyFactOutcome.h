#pragma once

#include "domain/backfill/PlannedLegacyFact.h"

#include <QtCore/QString>

#include <optional>

/** What becomes of one backfill fact candidate. */
struct LegacyFactOutcome
{
    enum class Kind { Create, Reject, AlreadyExists, NeedsReview, Ambiguous, Unmatched, Invalid };

    Kind kind = Kind::Invalid;
    /** Create and Reject: the fact to write (Reject with status rejected). */
    std::optional<PlannedLegacyFact> fact;
    /** The German reason of AlreadyExists, NeedsReview, Ambiguous and Unmatched. */
    QString reason;

    static LegacyFactOutcome create(PlannedLegacyFact fact) { return {Kind::Create, std::move(fact), {}}; }
    static LegacyFactOutcome reject(PlannedLegacyFact fact) { return {Kind::Reject, std::move(fact), {}}; }
    static LegacyFactOutcome alreadyExists(QString reason) { return {Kind::AlreadyExists, {}, std::move(reason)}; }
    static LegacyFactOutcome needsReview(QString reason) { return {Kind::NeedsReview, {}, std::move(reason)}; }
    static LegacyFactOutcome ambiguous(QString reason) { return {Kind::Ambiguous, {}, std::move(reason)}; }
    static LegacyFactOutcome unmatched(QString reason) { return {Kind::Unmatched, {}, std::move(reason)}; }
    static LegacyFactOutcome invalid() { return {}; }

    /** Ambiguous or unmatched: the value stays in the import data only. */
    bool isHeldBack() const { return kind == Kind::Ambiguous || kind == Kind::Unmatched; }

    friend bool operator==(const LegacyFactOutcome &, const LegacyFactOutcome &) = default;
};
