#pragma once

#include "domain/tags/AppliedTag.h"
#include "domain/tags/TagColor.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One pet line of a client row: the name in medium weight, the breed, then dimmed details. */
struct ClientPetLine
{
    QString name;
    /** " · " and the trimmed breed, in the regular weight. */
    std::optional<QString> breed;
    /** " · " and the species (without a breed) and the reference, dimmed. */
    std::optional<QString> detail;

    /** The whole line as one text. */
    QString text() const;

    friend bool operator==(const ClientPetLine &, const ClientPetLine &) = default;
};

/**
 * Everything a client row draws, made once from its row model when the list is computed, so
 * that painting only lays the texts out.
 */
struct ClientRowContent
{
    struct Pet
    {
        /** "pawprint" for dogs and cats, "questionmark.circle" otherwise. */
        QString symbolName;
        ClientPetLine line;

        friend bool operator==(const Pet &, const Pet &) = default;
    };

    QUuid id;
    /** "Ohne Namen" for a blank name. */
    QString name;
    std::optional<QString> city;
    /** The last visit as day.month.year. */
    std::optional<QString> lastVisit;
    /** The pets shown, in row order. */
    QList<Pet> pets;
    /** "+1 weiteres Tier", "+3 weitere Tiere"; none when every pet is shown. */
    std::optional<QString> morePets;
    /** Groups and flags as chips, in chip order; markers are the colour. */
    QList<AppliedTag> chips;
    std::optional<TagColor> color;

    /** The row read out as one text. */
    QString accessibleText() const;

    friend bool operator==(const ClientRowContent &, const ClientRowContent &) = default;
};
