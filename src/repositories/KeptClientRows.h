#pragma once

#include "repositories/ClientRows.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>

class StoreContext;

/**
 * The client, contact and pet rows kept in memory between saves and brought up to date from
 * the rows each save changed (StoreContext::changedRowsSince): after a save of one client only
 * that client's rows are read again. Main thread only, outside commits: the rows a commit has
 * not saved yet are no part of them.
 */
class KeptClientRows
{
public:
    /** What a refresh found changed. */
    struct Changes
    {
        /** A table was read whole: take every row as changed. */
        bool all = false;
        /** Row ids of the clients whose row, contacts or pets changed, gone ones too. */
        QSet<qint64> clients;
        /** Row ids of the pets whose row changed, gone ones too. */
        QSet<qint64> pets;
        /**
         * Row ids of the pets whose id, owner or owner's id changed, gone ones too: the visits
         * on them belong to another pet or client now.
         */
        QSet<qint64> refiledPets;

        bool any() const { return all || !clients.isEmpty() || !pets.isEmpty(); }
    };

    /**
     * Reads what saves changed since the last refresh, everything on the first one. All reads
     * come before any change, so a failed read leaves the rows as they were. Throws StoreError.
     */
    Changes refresh(StoreContext &context);

    /** Every client row in row order. */
    const QList<ClientTableRow> &clients() const { return m_clients; }
    /** Every pet row in row order. */
    const QList<PetRow> &pets() const { return m_pets; }
    /** The client's contacts in contact order. */
    QList<ContactRow> contactsOf(qint64 client) const { return m_contactsOfClient.value(client); }
    /** The client's pets in row order. */
    QList<PetRow> petsOf(qint64 client) const { return m_petsOfClient.value(client); }

private:
    /** Groups the contacts and pets of these clients again; of every client when absent. */
    void regroup(const std::optional<QSet<qint64>> &clients);

    // -1 until the first refresh
    qint64 m_clientStamp = -1;
    qint64 m_contactStamp = -1;
    qint64 m_petStamp = -1;
    QList<ClientTableRow> m_clients;
    QList<ContactRow> m_contacts;
    QList<PetRow> m_pets;
    QHash<qint64, QList<ContactRow>> m_contactsOfClient;
    QHash<qint64, QList<PetRow>> m_petsOfClient;
};
