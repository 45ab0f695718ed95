#pragma once

#include "domain/trash/DeletionIndex.h"
#include "domain/trash/TrashEntryRecord.h"
#include "domain/trash/TrashRoot.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/trash/TrashStore.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QUuid>

class ClientMO;
class PetMO;
class StoreContext;
class StoredObject;
class VisitMO;

/**
 * The open trash entries (trashed and purged) with the rows of their cards and of the cards
 * above them, read once with a fixed number of fetches however large the trash is. The trash
 * list, its count and the preview's parts already in the trash answer from it in memory
 * instead of reading the store again for every entry. Valid until the context changes.
 */
class TrashOverview
{
public:
    /** Throws the store's fetch errors. */
    explicit TrashOverview(StoreContext &context);

    /** The readable open entries, in store order; damaged ones hide nothing and are left out. */
    /** Their roots as an index not expanded down the ownership chain. */
    const DeletionIndex &openRoots() const { return m_openRoots; }
    /**
     * The trashed entries the trash list offers, in store order: the root row still exists
     * and no card above it was removed for good.
     */
    QList<TrashEntryRecord> listed() const;
    /** The cards the entry's root belongs to, the client before the pet. */
    QList<TrashRoot> owners(const TrashEntryRecord &entry) const;
    /** The open entries of those cards that are in `state`, in the same order. */
    QList<TrashEntryRecord> ownerRecords(const TrashEntryRecord &entry, TrashState state) const;
    /** As TrashStore::title() and name(), for the cards read here. */
    QString title(const TrashRoot &card) const;
    QString name(const TrashRoot &card) const;
    /**
     * What went to the trash with each entry that no other open entry hides, except its
     * owners' entries, by entry id: two more fetches for all entries together.
     */
    QHash<QUuid, TrashStore::Contents> contents(const QList<TrashEntryRecord> &entries) const;

private:
    bool rootExists(const TrashEntryRecord &entry) const;
    /** The card's row as read here, or null. */
    StoredObject *row(const TrashRoot &card) const;

    StoreContext &m_context;
    QList<TrashEntryRecord> m_open;
    QHash<QUuid, qsizetype> m_openByID;
    DeletionIndex m_openRoots;
    QHash<QUuid, ClientMO *> m_clients;
    QHash<QUuid, PetMO *> m_pets;
    QHash<QUuid, VisitMO *> m_visits;
};
