#pragma once

#include "domain/pets/facts/PetFactKind.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>
#include <variant>

/**
 * Which fact sheet the pet card is to open: the form recording a new fact of a kind, the form
 * correcting one fact, or the history of all facts.
 */
class PetFactSheet
{
public:
    static PetFactSheet record(const PetFactKind &kind) { return PetFactSheet(kind); }
    static PetFactSheet edit(const QUuid &factID) { return PetFactSheet(factID); }
    static PetFactSheet history() { return PetFactSheet(std::monostate()); }

    /** The kind to record; none for a correction or the history. */
    std::optional<PetFactKind> recordedKind() const;
    /** The fact to correct; none otherwise. */
    std::optional<QUuid> factID() const;
    bool isHistory() const { return std::holds_alternative<std::monostate>(m_value); }

    /** "record-weight", "edit-" with the upper-case id, or "history": one sheet per id. */
    QString id() const;

    friend bool operator==(const PetFactSheet &, const PetFactSheet &) = default;

private:
    explicit PetFactSheet(std::variant<PetFactKind, QUuid, std::monostate> value)
        : m_value(std::move(value))
    {
    }

    std::variant<PetFactKind, QUuid, std::monostate> m_value;
};
