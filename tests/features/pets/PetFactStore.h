#pragma once

#include "repositories/RepositoryStore.h"

#include "domain/pets/facts/PetFactKind.h"
#include "domain/pets/facts/PetFactSource.h"
#include "domain/pets/facts/PetFactStatus.h"
#include "domain/visits/VisitRecord.h"

#include <QtCore/QUuid>

#include <optional>

/** Anna's dog Bello in a saved store, with the facts a fact screen test puts beside him. */
class PetFactStore
{
public:
    PetFactStore();

    struct Fact
    {
        PetFactKind kind = PetFactKindValue::Weight;
        /** A weight text such as "12,5" for weights, else the text value. */
        std::optional<QString> value = std::nullopt;
        std::optional<QString> day = std::nullopt;
        PetFactStatus status = PetFactStatusValue::Active;
        PetFactSource source = PetFactSourceValue::Manual;
        std::optional<QString> sourceLabel = std::nullopt;
        std::optional<QString> note = std::nullopt;
        /** Seconds after the test instant; later ones win among equals. */
        int createdAfter = 0;
        /** Saved without creation time, so that reading it fails. */
        bool damaged = false;
    };

    /** Saved at once. */
    QUuid add(const Fact &fact);
    std::optional<PetFactRecord> stored(const QUuid &id) const;
    /** Deletes the row, as a sync from another device may. */
    void remove(const QUuid &id);
    void trashBello();
    /** A commit that saves something else, so the revision moves on. */
    void commitElsewhere();
    /** A visit of Bello as the card holds it. */
    static VisitRecord visit(const std::optional<QString> &day, const std::optional<QString> &behavior,
                             const std::optional<QString> &note = std::nullopt);
    qint64 queued() const;

    RepositoryStore store;
    CRMRepository &repository = store.repository;
    QUuid bello;
};
