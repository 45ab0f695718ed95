#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QUuid>

/** The card that a custom section, a tag assignment or a tag menu belongs to. */
class SectionOwner
{
public:
    enum class Kind { Client, Pet, Visit };

    static SectionOwner client(const QUuid &id) { return {Kind::Client, id}; }
    static SectionOwner pet(const QUuid &id) { return {Kind::Pet, id}; }
    static SectionOwner visit(const QUuid &id) { return {Kind::Visit, id}; }

    Kind kind() const { return m_kind; }
    QUuid id() const { return m_id; }
    /** The card's entity kind, whose raw text names the card on the wire. */
    SyncEntityType entityType() const
    {
        switch (m_kind) {
        case Kind::Pet:
            return SyncEntityType::Pet;
        case Kind::Visit:
            return SyncEntityType::Visit;
        case Kind::Client:
            break;
        }
        return SyncEntityType::Client;
    }

    friend bool operator==(const SectionOwner &, const SectionOwner &) = default;
    friend size_t qHash(const SectionOwner &owner, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, static_cast<int>(owner.m_kind), owner.m_id);
    }

private:
    SectionOwner(Kind kind, const QUuid &id) : m_kind(kind), m_id(id) {}

    Kind m_kind;
    QUuid m_id;
};
