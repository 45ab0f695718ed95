#pragma once

#include <optional>

struct BookingIntakeRecord;

/** Whether the server created a linked card for the booking or linked one that existed. */
enum class IntakeCardOrigin { Created, Existing };

/** The origins of a linked booking's client, pet and visit; none unless the server said so. */
struct IntakeCardOrigins
{
    std::optional<IntakeCardOrigin> client;
    std::optional<IntakeCardOrigin> pet;
    std::optional<IntakeCardOrigin> visit;

    static IntakeCardOrigins of(const BookingIntakeRecord &record);

    friend bool operator==(const IntakeCardOrigins &, const IntakeCardOrigins &) = default;
};
