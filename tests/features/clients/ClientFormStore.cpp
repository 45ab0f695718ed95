/*
 * Sets up and inspects the database behind the client form tests. Clients go in through the
 * repository, while setStoredKind and removeRow change rows directly in the store's context, so a
 * test can meet data the form did not write. stored and queued read back what a save left behind.
 */
#include "ClientFormStore.h"

#include "domain/clients/ClientDetail.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/sync/PendingMutationMO.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

QUuid ClientFormStore::addAnna()
{
    return addClient({u"Anna Berger"_s, u"Kiel"_s, u"Mag keine lauten Föhne."_s,
                      {newContactRow(ContactKindValue::Phone, u"0171 1234567"_s, u"mobil"_s),
                       newContactRow(ContactKindValue::Email, u"anna@example.org"_s)}});
}

QUuid ClientFormStore::addClient(const ClientDraft &draft)
{
    return repository.createClient(draft);
}

void ClientFormStore::setStoredKind(const QUuid &contactID, const QString &kind)
{
    StoreContext &context = store.context();
    auto *row = context.fetchObject<ContactMO>(ContactMO::entityName, contactID);
    // The assertion returns from this helper only; the calling test runs on and is marked as
    // failed.
    ASSERT_NE(row, nullptr);
    row->setKind(kind);
    ASSERT_TRUE(context.save());
}

void ClientFormStore::removeRow(const QUuid &clientID)
{
    StoreContext &context = store.context();
    auto *client = context.fetchObject<ClientMO>(ClientMO::entityName, clientID);
    ASSERT_NE(client, nullptr);
    for (ContactMO *contact : client->contactObjects())
        context.deleteObject(contact);
    context.deleteObject(client);
    // One save covers the contacts and the client, so their deletions reach the store together.
    ASSERT_TRUE(context.save());
}

std::optional<ClientRecord> ClientFormStore::stored(const QUuid &id) const
{
    // A missing detail becomes an empty optional, so callers must be sure of the client before
    // dereferencing.
    const std::optional<ClientDetail> detail = repository.clientDetail(id);
    if (!detail)
        return std::nullopt;
    return detail->client;
}

qint64 ClientFormStore::queued() const
{
    return store.savedCount(PendingMutationMO::entityName);
}

ContactDraft newContactRow(ContactKindValue kind, const QString &value, const QString &label)
{
    ContactDraft row = ContactDraft::newRow();
    row.kind = kind;
    row.value = value;
    row.label = label;
    return row;
}
