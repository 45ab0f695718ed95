#pragma once

#include <QtCore/QList>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * The server's candidate clients, pets and visits for a booking, each list in the server's
 * order. An absent list writes no key; an empty one writes an empty array.
 */
struct IntakeCandidates
{
    std::optional<QList<QUuid>> client;
    std::optional<QList<QUuid>> pet;
    std::optional<QList<QUuid>> visit;

    JsonObjectWriter toJson() const;
    /** Throws DecodingError for a wrong type or an element that is not UUID text. */
    static IntakeCandidates fromJson(const JsonObjectReader &object);

    friend bool operator==(const IntakeCandidates &, const IntakeCandidates &) = default;
};
