/*
 * Tells the alternatives of the variant apart: a kind to record, an id to correct, or neither,
 * which means the history.
 */
#include "features/pets/PetFactSheet.h"

#include "base/text/UuidText.h"

using namespace Qt::StringLiterals;

std::optional<PetFactKind> PetFactSheet::recordedKind() const
{
    if (const auto *kind = std::get_if<PetFactKind>(&m_value))
        return *kind;
    return std::nullopt;
}

std::optional<QUuid> PetFactSheet::factID() const
{
    if (const auto *id = std::get_if<QUuid>(&m_value))
        return *id;
    return std::nullopt;
}

QString PetFactSheet::id() const
{
    if (const auto kind = recordedKind())
        return u"record-"_s + kind->rawValue();
    if (const auto fact = factID())
        return u"edit-"_s + uuidUpperText(*fact);
    // Reached when both lookups above came back empty, which leaves the monostate alternative
    // alone.
    return u"history"_s;
}
