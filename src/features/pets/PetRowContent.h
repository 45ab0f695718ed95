#pragma once

#include "domain/tags/AppliedTag.h"
#include "domain/tags/TagColor.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/**
 * Everything a pet row draws, made once from its row model when the list is computed, so that
 * painting only lays the texts out.
 */
struct PetRowContent
{
    QUuid id;
    /** "Ohne Namen" for a blank name. */
    QString name;
    /** " · " and the trimmed breed, in medium weight; none for a blank breed. */
    std::optional<QString> breed;
    /** "pawprint" for dogs and cats, "questionmark.circle" otherwise. */
    QString symbolName;
    /** Whether the symbol is in the brand colour rather than dimmed. */
    bool knownSpecies = false;
    /** The last visit as day.month.year. */
    std::optional<QString> lastVisit;
    /** Species and sex, "Hund · Männlich". */
    QString kind;
    /** " · ", the owner and the visit count, dimmed. */
    QString owner;
    /** The pet's tags, then the owner's flags, in chip order; markers are the colour. */
    QList<AppliedTag> chips;
    /** The pet's own colour marker. */
    std::optional<TagColor> color;

    /** The row read out as one text. */
    QString accessibleText() const;

    friend bool operator==(const PetRowContent &, const PetRowContent &) = default;
};
