#pragma once

#include "domain/intake/BookingIntakeRecord.h"
#include "domain/intake/IntakeOverview.h"
#include "domain/pets/facts/PetFactRecord.h"
#include "domain/pets/PetSpecies.h"
#include "domain/visits/VisitStatus.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class StoreContext;

/**
 * The booking intake rows and what the overview shows of their linked cards, kept between
 * saves: a save reads again only the booking rows it changed, and the linked clients, pets
 * and visits only when a save changed rows of their kind (or a booking names a new one).
 * Finished list items are kept per row as long as neither the row nor anything they show of
 * other kinds (linked cards, proposed facts, the trash) changed.
 */
class KeptIntakes
{
public:
    struct LinkedPet
    {
        std::optional<QString> name;
        std::optional<QString> species;
    };

    /** Every booking by row id. Throws CRMError::corruptRecord and keeps nothing then. */
    const QMap<qint64, BookingIntakeRecord> &records(StoreContext &context);

    /** Reads the linked rows of these ids that are not known yet, each kind in one query. */
    void fetchLinked(StoreContext &context, const QSet<QUuid> &clientIDs,
                     const QSet<QUuid> &petIDs, const QSet<QUuid> &visitIDs);
    // By id after fetchLinked(); a missing row reads as one without the value.
    const QHash<QUuid, std::optional<QString>> &clientNames() const { return m_clientNames; }
    const QHash<QUuid, LinkedPet> &pets() const { return m_pets; }
    /** The stored status text; whether the visit exists is in existingVisits(). */
    const QHash<QUuid, std::optional<QString>> &visitStatuses() const { return m_visitStatuses; }
    const QSet<QUuid> &existingVisits() const { return m_existingVisits; }

    /** The proposed facts by booking, read again only when facts or the trash changed. */
    const QHash<QUuid, QList<PetFactRecord>> &
    proposedFacts(StoreContext &context, const std::function<QList<PetFactRecord>()> &read);

    /** The finished item of that row, without its transfer flags, made at most once. */
    const IntakeListItem &item(qint64 rowId, const std::function<IntakeListItem()> &make);

private:
    void readAll(StoreContext &context);

    QMap<qint64, BookingIntakeRecord> m_rows;
    std::optional<qint64> m_stamp;
    qint64 m_clientStamp = -1;
    qint64 m_petStamp = -1;
    qint64 m_visitStamp = -1;
    QHash<QUuid, std::optional<QString>> m_clientNames;
    QHash<QUuid, LinkedPet> m_pets;
    QHash<QUuid, std::optional<QString>> m_visitStatuses;
    QSet<QUuid> m_existingVisits;
    std::optional<qint64> m_factStamp;
    QHash<QUuid, QList<PetFactRecord>> m_factsByIntake;
    qint64 m_itemInputs = -1;
    QHash<qint64, IntakeListItem> m_items;
};
