#pragma once

#include "base/json/JSONValue.h"
#include "base/text/EnumText.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QMetaType>
#include <QtCore/QUuid>

/**
 * The address of one card: a client, pet, visit or booking intake by id. List selections, card
 * links, the card stacks and card windows all carry routes.
 */
class DetailRoute
{
public:
    // The order is the case index used for hashing.
    enum class Kind { Client, Pet, Visit, Intake };

    static DetailRoute client(const QUuid &id) { return {Kind::Client, id}; }
    static DetailRoute pet(const QUuid &id) { return {Kind::Pet, id}; }
    static DetailRoute visit(const QUuid &id) { return {Kind::Visit, id}; }
    static DetailRoute intake(const QUuid &id) { return {Kind::Intake, id}; }

    DetailRoute(Kind kind, const QUuid &id)
        : m_kind(kind)
        , m_id(id)
    {
    }

    Kind kind() const { return m_kind; }
    const QUuid &id() const { return m_id; }

    /** {"<case>": {"_0": "<UUID>"}}, the form a card window keeps its route in. */
    JSONValue toJson() const;
    /**
     * Reads the encoded form. Of the outer keys only the four case names count; anything but
     * exactly one of them throws DecodingError (type mismatch, "Invalid number of keys found,
     * expected one."). A missing or invalid "_0" throws the reader's own error.
     */
    static DetailRoute fromJson(const JSONValue &value);

    friend bool operator==(const DetailRoute &, const DetailRoute &) = default;

    friend size_t qHash(const DetailRoute &route, size_t seed = 0)
    {
        return qHashMulti(seed, static_cast<int>(route.m_kind), route.m_id);
    }

private:
    Kind m_kind;
    QUuid m_id;
};

template <>
struct EnumTexts<DetailRoute::Kind>
{
    static constexpr std::pair<DetailRoute::Kind, const char *> table[] = {
        {DetailRoute::Kind::Client, "client"},
        {DetailRoute::Kind::Pet, "pet"},
        {DetailRoute::Kind::Visit, "visit"},
        {DetailRoute::Kind::Intake, "intake"},
    };
};

Q_DECLARE_METATYPE(DetailRoute)
