#pragma once

#include "repositories/RepositoryStore.h"

#include "domain/clients/ClientDraft.h"

#include <QtCore/QUuid>

#include <optional>

/** The store of a client form test; clients are saved through the repository, as forms do. */
class ClientFormStore
{
public:
    /** "Anna Berger" from Kiel with a mobile number and an e-mail address. */
    QUuid addAnna();
    QUuid addClient(const ClientDraft &draft);
    /** The contact's stored kind text, as a newer version may have written it. */
    void setStoredKind(const QUuid &contactID, const QString &kind);
    /** Deletes the client's row and its contacts' behind the repository's back. */
    void removeRow(const QUuid &clientID);
    /** Absent when the client is gone or hidden by the trash. */
    std::optional<ClientRecord> stored(const QUuid &id) const;
    /** The pending mutations saved so far. */
    qint64 queued() const;

    RepositoryStore store;
    CRMRepository &repository = store.repository;
};

/** A row as the form adds it, filled in. */
ContactDraft newContactRow(ContactKindValue kind, const QString &value, const QString &label = {});
