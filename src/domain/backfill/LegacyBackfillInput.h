#pragma once

#include "base/time/CalendarDate.h"
#include "domain/backfill/LegacyReviewChoice.h"
#include "domain/backfill/LegacySourceRow.h"
#include "domain/clients/ContactKind.h"
#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"
#include "domain/pets/facts/PetFactRecord.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/**
 * What the backfill planner reads: the stored source rows and today's records they name.
 * Pets and visits the trash hides are absent.
 */
struct LegacyBackfillInput
{
    struct Pet
    {
        QUuid id;
        std::optional<QUuid> clientID;
        std::optional<QString> name;
        PetSpecies species = PetSpeciesValue::Unknown;
        std::optional<QString> breed;
        PetSex sex = PetSexValue::Unknown;

        friend bool operator==(const Pet &, const Pet &) = default;
    };

    struct Visit
    {
        QUuid id;
        std::optional<QUuid> petID;
        std::optional<CalendarDate> date;
        std::optional<QString> behaviorNote;
        std::optional<QString> visitNote;

        friend bool operator==(const Visit &, const Visit &) = default;
    };

    struct Contact
    {
        ContactKind kind = ContactKindValue::Other;
        QString rawValue;

        friend bool operator==(const Contact &, const Contact &) = default;
    };

    QList<LegacySourceRow> rows;
    QHash<QUuid, Pet> pets;
    QHash<QUuid, Visit> visits;
    /** Each list in the client's contact order; a client without contacts has an empty one. */
    QHash<QUuid, QList<Contact>> contactsByClient;
    QList<PetFactRecord> facts;
    /** By decision key ("stage7|field|source key"). */
    QHash<QString, LegacyReviewChoice> decisions;

    friend bool operator==(const LegacyBackfillInput &, const LegacyBackfillInput &) = default;
};
