/*
 * Creates and updates clients together with their contacts, pairing row writes with outbox entries
 * inside a performCommit callback. Creation validates the draft, turns it into field values, then
 * inserts the client followed by its contacts. An update merges three versions, the draft, the
 * baseline it was edited from and the stored state, directly into the rows; one EditMerge gathers
 * the outcome for client and contacts alike. Only once that merge passes its conflict check are
 * updates queued and new contacts inserted. Both paths share stageNewContact for insertion.
 */
#include "repositories/CRMRepository.h"

#include "domain/clients/ClientDraft.h"
#include "domain/clients/ClientFields.h"
#include "domain/clients/ContactFields.h"
#include "domain/clients/ContactNormalizer.h"
#include "domain/values/DraftValidation.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/store/StoreContext.h"
#include "repositories/EditMerge.h"
#include "repositories/RowMerge.h"

#include <QtCore/QHash>

#include <algorithm>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

ClientPayloadV1 clientPayload(const ClientRecord &record)
{
    // The values are positional, so their order must match ClientPayloadV1; swapping two of the
    // same type, such as createdAt and updatedAt, would still compile.
    return {record.id,           record.displayName,    record.city,
            record.note,         record.isDemoRecord,   record.sync.createdAt,
            record.sync.updatedAt, record.sync.localVersion};
}

/** A stored contact that the merge changed, with the names of the fields it wrote. */
struct ContactUpdate
{
    // Borrowed from the client's contact list, not owned, so it is meant for use only within the
    // commit that staged it.
    ContactMO *row;
    RowMerge fields;
};

/** A contact row added in the form, still to be inserted. */
struct ContactCreate
{
    ContactFields fields;
    // Fixed during staging, before the row exists, so new contacts keep their draft order after
    // the stored ones.
    qint64 sortIndex;
};

using ContactChange = std::variant<ContactUpdate, ContactCreate>;

// Returns a pointer into the given list, or null when no id matches. The list must outlive the
// pointer and stay unmodified while it is used.
const ContactDraft *findContact(const QList<ContactDraft> &contacts, const QUuid &id)
{
    const auto found = std::find_if(contacts.begin(), contacts.end(),
                                    [&id](const ContactDraft &row) { return row.id == id; });
    return found == contacts.end() ? nullptr : &*found;
}

/**
 * The contact pass of a client update: merges the draft's stored contacts into their rows
 * and lists the new ones. Stored contacts the draft no longer lists stay as they are.
 */
QList<ContactChange> stageContactChanges(const ClientDraft &draft, const ClientDraft &baseline,
                                         const ClientDraft &current, const ClientMO &client,
                                         EditMerge &merge)
{
    QHash<QUuid, ContactMO *> stored;
    // Stays empty until the first row is seen, which tells a client without contacts apart from
    // one whose highest index is 0. Stored indexes 0, 1 and 4 give 5 as the next index, so gaps
    // are not refilled; no contacts gives 0.
    std::optional<qint64> highestIndex;
    for (ContactMO *row : client.contactObjects()) {
        if (const auto id = row->id())
            stored.insert(*id, row);
        if (!highestIndex || row->sortIndex() > *highestIndex)
            highestIndex = row->sortIndex();
    }
    qint64 nextIndex = highestIndex ? *highestIndex + 1 : 0;

    QList<ContactChange> changes;
    for (const ContactDraft &contact : draft.contacts) {
        if (!contact.isPersisted) {
            // A new contact that yields no fields is skipped without using up an index, because
            // the increment runs only when a change is appended.
            if (auto fields = ContactFields::fromDraft(contact))
                changes.append(ContactCreate{*std::move(fields), nextIndex++});
            continue;
        }
        // A missing id gives a null pointer here, which the check below turns into an error.
        ContactMO *row = stored.value(contact.id);
        const ContactDraft *before = findContact(baseline.contacts, contact.id);
        const ContactDraft *now = findContact(current.contacts, contact.id);
        // A three-way merge needs all three versions, so a persisted contact missing from the
        // store, the baseline or the current state aborts the whole update.
        if (!row || !before || !now)
            throw CRMError::notFound(SyncEntityType::Contact);

        // Reports into the same EditMerge as the client's own fields, which lets the caller check
        // for conflicts once for everything.
        RowMerge fields(merge, u"contact."_s);
        fields.field(u"kind"_s, contact.kind, before->kind, now->kind, contact.kind, now->kind,
                     [row](const ContactKind &kind) { row->setKind(kind.rawValue()); });
        fields.requiredText(u"rawValue"_s, contact.value, before->value, now->value,
                            row->rawValue(),
                            [row](const QString &value) { row->setRawValue(value); });
        fields.optionalText(u"label"_s, contact.label, before->label, now->label, row->label(),
                            [row](const std::optional<QString> &label) { row->setLabel(label); });
        if (!fields.hasChanges())
            continue;
        // Derived from the row after the merge rather than from the draft, so it matches the kind
        // and value the row really holds, whichever version each came from.
        const auto normalized = ContactNormalizer::normalizedValue(
            ContactKind::fromRawValue(row->kind().value_or(QString())),
            row->rawValue().value_or(QString()));
        // Written and listed as changed only when it differs; an edit to the label alone leaves it
        // out of the update.
        if (normalized != row->normalizedValue()) {
            row->setNormalizedValue(normalized);
            fields.appendChanged(u"normalizedValue"_s);
        }
        changes.append(ContactUpdate{row, std::move(fields)});
    }
    return changes;
}

} // namespace

QUuid CRMRepository::createClient(const ClientDraft &draft)
{
    // There is no baseline for a new client, hence the nullopt. Invalid drafts are rejected before
    // a commit is started.
    if (const auto issues = DraftValidation::validate(draft, std::nullopt); !issues.isEmpty())
        throw CRMError::validation(issues);
    const QUuid id = QUuid::createUuid();
    const ClientFields fields = ClientFields::fromDraft(draft);
    QList<ContactFields> contacts;
    for (const ContactDraft &contact : draft.contacts) {
        // Contacts that yield no fields are dropped here, and sort indexes later come from
        // positions in this filtered list. If the second of three is dropped, the others get 0 and
        // 1.
        if (auto contactFields = ContactFields::fromDraft(contact))
            contacts.append(*std::move(contactFields));
    }
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        stageNewClient(id, fields, contacts, false, commit);
    });
    return id;
}

SaveOutcome CRMRepository::updateClient(const QUuid &id, const ClientDraft &draft,
                                        const ClientDraft &baseline)
{
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        // Runs before the lookup, so a deleted client is reported by this check rather than by the
        // notFound below.
        requireNotDeleted(SyncEntityType::Client, id, commit.context);
        auto *client = commit.context.fetchObject<ClientMO>(ClientMO::entityName, id);
        if (!client)
            throw CRMError::notFound(SyncEntityType::Client);
        if (const auto issues = DraftValidation::validate(draft, baseline); !issues.isEmpty())
            throw CRMError::validation(issues);
        // Must be taken before the merge, whose setters write to this same row; afterwards the
        // stored values could no longer be told from the edited ones.
        const ClientDraft current = ClientDraft::fromRecord(client->makeRecord());

        EditMerge merge;
        RowMerge fields(merge);
        fields.requiredText(u"displayName"_s, draft.displayName, baseline.displayName,
                            current.displayName, client->displayName(),
                            [client](const QString &name) { client->setDisplayName(name); });
        fields.optionalText(u"city"_s, draft.city, baseline.city, current.city, client->city(),
                            [client](const std::optional<QString> &city) {
                                client->setCity(city);
                            });
        fields.optionalText(u"note"_s, draft.note, baseline.note, current.note, client->note(),
                            [client](const std::optional<QString> &note) {
                                client->setNote(note);
                            });
        const QList<ContactChange> contactChanges =
            stageContactChanges(draft, baseline, current, *client, merge);
        // Has to come after both the client and contact merges, and before anything is queued or
        // inserted, so that a conflict in any contact stops the entire update.
        merge.throwIfConflicting(SyncEntityType::Client);

        fields.queueUpdate(*client, commit,
                           [client] { return clientPayload(client->makeRecord()); });
        for (const ContactChange &change : contactChanges) {
            if (const auto *created = std::get_if<ContactCreate>(&change)) {
                stageNewContact(created->fields, created->sortIndex, *client, commit);
            } else {
                const ContactUpdate &updated = std::get<ContactUpdate>(change);
                updated.fields.queueUpdate(*updated.row, commit,
                                           [&updated] { return updated.row->makePayload(); });
            }
        }
        // A new or changed contact counts as a save even when none of the client's own fields
        // changed.
        return fields.hasChanges() || !contactChanges.isEmpty() ? SaveOutcome::Saved
                                                                : SaveOutcome::Unchanged;
    });
}

ClientMO &CRMRepository::stageNewClient(const QUuid &id, const ClientFields &fields,
                                        const QList<ContactFields> &contacts, bool isDemo,
                                        const CommitContext &commit)
{
    auto &client = NewRow::insert<ClientMO>(commit.context);
    client.setId(id);
    client.setDisplayName(fields.displayName);
    client.setCity(fields.city);
    client.setNote(fields.note);
    client.stampNew(commit.now);
    // Set before the payload is built below, since clientPayload copies this flag and the stamped
    // sync values from the row.
    client.setIsDemoRecord(isDemo);
    OutboxWriter::enqueue(clientPayload(client.makeRecord()), MutationOperation::Create,
                          ClientFields::allFieldNames(), std::nullopt, 1, commit);
    // Contacts follow the client's own Create entry, so the outbox receives the parent before its
    // children.
    for (qsizetype position = 0; position < contacts.size(); ++position)
        stageNewContact(contacts[position], position, client, commit);
    return client;
}

// Inserts one contact under the client and queues its Create entry. The caller picks sortIndex:
// the list position for a new client, or one past the highest stored index for an existing one.
ContactMO &CRMRepository::stageNewContact(const ContactFields &fields, qint64 sortIndex,
                                          ClientMO &client, const CommitContext &commit)
{
    auto &contact = NewRow::insert<ContactMO>(commit.context);
    contact.setId(fields.id);
    contact.setKind(fields.kind.rawValue());
    contact.setRawValue(fields.rawValue);
    contact.setNormalizedValue(ContactNormalizer::normalizedValue(fields.kind, fields.rawValue));
    contact.setLabel(fields.label);
    contact.setSortIndex(sortIndex);
    contact.stampNew(commit.now);
    contact.setClient(&client);
    // The payload is read back from the row, so every setter above, including the link to the
    // client, must already have run.
    OutboxWriter::enqueue(contact.makePayload(), MutationOperation::Create,
                          ContactFields::allFieldNames(), std::nullopt, 1, commit);
    return contact;
}
