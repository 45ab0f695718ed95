#pragma once

#include <QtCore/QString>

/** How a source row relates to today's pet and visit. */
struct LegacyMatch
{
    enum class Kind { Ambiguous, Unmatched, Visit, PetOnly };

    Kind kind = Kind::Unmatched;
    /** The German reason of Ambiguous and Unmatched. */
    QString reason;

    static LegacyMatch ambiguous(QString reason) { return {Kind::Ambiguous, std::move(reason)}; }
    static LegacyMatch unmatched(QString reason) { return {Kind::Unmatched, std::move(reason)}; }
    static LegacyMatch visit() { return {Kind::Visit, {}}; }
    static LegacyMatch petOnly() { return {Kind::PetOnly, {}}; }

    /** Only a row matched to its visit or its pet gets facts. */
    bool isUsable() const { return kind == Kind::Visit || kind == Kind::PetOnly; }

    friend bool operator==(const LegacyMatch &, const LegacyMatch &) = default;
};
