#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** A client, pet or visit the user can choose for a booking, as two lines of text. */
struct IntakeCandidateCard
{
    enum class Kind { Client, Pet, Visit };

    QUuid id;
    Kind kind = Kind::Client;
    QString title;
    /** May be empty. */
    QString detail;
    /** The client and pet a choice of this card refers to. */
    std::optional<QUuid> clientID;
    std::optional<QUuid> petID;

    friend bool operator==(const IntakeCandidateCard &, const IntakeCandidateCard &) = default;
};
