#pragma once

#include <QtCore/QString>

#include <optional>

class BookingSnapshotView;

/** The owner and pet as the customer booked them, read from the booking data for display. */
struct IntakeBookedIdentity
{
    std::optional<QString> customer;
    /** Contact (phone, else e-mail) and place, joined with " · "; may be empty. */
    QString customerDetail;
    std::optional<QString> animal;
    std::optional<QString> breed;
    /** Animal type as stored and the sex, joined with " · "; may be empty. */
    QString animalDetail;

    /** None without booking data (not an empty identity). */
    static std::optional<IntakeBookedIdentity> make(const std::optional<BookingSnapshotView> &snapshot);
    /** The booked sex: male and female in German; anything else, "unknown" included, as written. */
    static QString sexText(const QString &booked);

    friend bool operator==(const IntakeBookedIdentity &, const IntakeBookedIdentity &) = default;
};
