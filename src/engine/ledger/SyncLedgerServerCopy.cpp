// The server's copy of each record as this store last knew it, so that letting a refused change
// go always has the server's values to return to.

#include "engine/ledger/SyncLedger.h"

#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "domain/sync/MutationOperation.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncServerCopyMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<JSONValue::Object> serverCopyObject(const SyncServerCopyMO &copy)
{
    try {
        const JSONValue parsed = JsonReader::parse(copy.snapshot().value_or(QByteArray()));
        if (const JSONValue::Object *members = parsed.asObject())
            return *members;
    } catch (const DecodingError &) {
    }
    return std::nullopt;
}

} // namespace

SyncServerCopyMO *SyncLedger::serverCopyRow(SyncEntityType type, const QUuid &id)
{
    const QString key = TombstoneMO::keyFor(type, id);
    if (m_pageCopies)
        return m_pageCopies->value(key);
    return dynamic_cast<SyncServerCopyMO *>(context().fetchFirst(FetchRequest(
        SyncServerCopyMO::entityName, Condition::equals(u"key"_s, key), {}, 1)));
}

void SyncLedger::readServerCopies(const QList<StoreValue> &keys)
{
    m_pageCopies.emplace();
    for (SyncServerCopyMO *copy : context().fetch<SyncServerCopyMO>(
             FetchRequest(SyncServerCopyMO::entityName, Condition::in(u"key"_s, keys)))) {
        if (const std::optional<QString> key = copy->key())
            m_pageCopies->insert(*key, copy);
    }
    // The shadows have the same keys; read at the first look for one, as every acknowledged
    // change looks for its record's but a page of other devices' changes seldom does.
    m_pageShadowKeys.emplace();
    for (const StoreValue &key : keys) {
        if (const std::optional<QString> text = key.toText())
            m_pageShadowKeys->append(*text);
    }
    m_pageShadows.reset();
}

void SyncLedger::readPageShadows()
{
    m_pageShadows.emplace();
    QList<StoreValue> keys;
    for (const QString &key : std::as_const(*m_pageShadowKeys)) {
        m_pageShadows->insert(key, nullptr);
        keys.append(key);
    }
    for (SyncShadowMO *shadow : context().fetch<SyncShadowMO>(
             FetchRequest(SyncShadowMO::entityName, Condition::in(u"key"_s, keys)))) {
        const std::optional<QString> key = shadow->key();
        // Of two shadows with one key the first counts, as for a query of one.
        if (key && m_pageShadows->value(*key, shadow) == nullptr)
            m_pageShadows->insert(*key, shadow);
    }
}

SyncServerCopyMO &SyncLedger::insertServerCopy(SyncEntityType type, const QUuid &id)
{
    SyncServerCopyMO &copy = NewRow::insert<SyncServerCopyMO>(context());
    const QString key = TombstoneMO::keyFor(type, id);
    copy.setKey(key);
    copy.setEntityType(enumRawValue(type));
    copy.setEntityID(id);
    if (m_pageCopies)
        m_pageCopies->insert(key, &copy);
    return copy;
}

void SyncLedger::keepServerCopy(SyncEntityType type, const QUuid &id, qint64 revision,
                                const JSONValue &snapshot)
{
    if (!snapshot.asObject())
        return;
    SyncServerCopyMO *copy = serverCopyRow(type, id);
    if (copy && copy->revision() > revision)
        return;
    SyncServerCopyMO &kept = copy ? *copy : insertServerCopy(type, id);
    kept.setRevision(revision);
    kept.setSnapshot(snapshot.encoded());
}

void SyncLedger::keepAcknowledgedCopy(const PendingMutationMO &operation, SyncEntityType type,
                                      const QUuid &id, qint64 revision)
{
    // The record is shared with the parsed envelope, not copied: this runs for every
    // acknowledged change.
    JSONValue record;
    QStringList fields;
    try {
        const JSONValue envelope = JsonReader::parse(operation.payload().value_or(QByteArray()));
        const JSONValue::Object *members = envelope.asObject();
        const auto slot = members ? members->find(enumRawValue(type)) : JSONValue::Object::const_iterator();
        if (!members || slot == members->end() || !slot->second.asObject())
            return;
        record = slot->second;
        const auto changed = members->find(u"changedFields"_s);
        const JSONValue::Array *names = changed != members->end() ? changed->second.asArray() : nullptr;
        for (const JSONValue &name : names ? *names : JSONValue::Array()) {
            if (const QString *text = name.asString())
                fields.append(*text);
        }
    } catch (const DecodingError &) {
        return;
    }
    const bool create = operation.operationType() == enumRawValue(MutationOperation::Create);
    SyncServerCopyMO *copy = serverCopyRow(type, id);
    // An update alone says nothing of the fields it left alone.
    if ((copy && copy->revision() > revision) || (!copy && !create))
        return;
    const JSONValue::Object *entity = record.asObject();
    QByteArray snapshot;
    if (!create) {
        // The server took what the change carried; of an update, only the fields it changed.
        JSONValue::Object merged = serverCopyObject(*copy).value_or(JSONValue::Object());
        for (const QString &field : std::as_const(fields)) {
            if (const auto found = entity->find(field); found != entity->end())
                merged[field] = found->second;
            else
                merged.erase(field);
        }
        const auto recordID = entity->find(u"id"_s);
        merged[u"id"_s] = recordID != entity->end() ? recordID->second : JSONValue();
        // The server keeps the change's time with its fields.
        if (const auto updated = entity->find(u"updatedAt"_s); updated != entity->end())
            merged[u"updatedAt"_s] = updated->second;
        snapshot = JSONValue::fromObject(std::move(merged)).encoded();
    } else {
        // A new record holds nothing but what its create carried.
        snapshot = wholeRecord(type, record).encoded();
    }
    SyncServerCopyMO &kept = copy ? *copy : insertServerCopy(type, id);
    kept.setRevision(revision);
    kept.setSnapshot(snapshot);
}

void SyncLedger::keepBackfilledFields(SyncEntityType type, const QUuid &id,
                                      const QStringList &fields, const JSONValue &snapshot)
{
    const JSONValue::Object *values = snapshot.asObject();
    SyncServerCopyMO *copy = serverCopyRow(type, id);
    if (!values || !copy)
        return;
    std::optional<JSONValue::Object> members = serverCopyObject(*copy);
    if (!members)
        return;
    for (const QString &field : fields) {
        if (const auto found = values->find(field); found != values->end())
            (*members)[field] = found->second;
    }
    copy->setSnapshot(JSONValue::fromObject(std::move(*members)).encoded());
}

std::optional<JSONValue> SyncLedger::serverCopy(SyncEntityType type, const QUuid &id, qint64 revision)
{
    const SyncServerCopyMO *copy = serverCopyRow(type, id);
    if (!copy || copy->revision() != revision)
        return std::nullopt;
    std::optional<JSONValue::Object> members = serverCopyObject(*copy);
    if (!members)
        return std::nullopt;
    return JSONValue::fromObject(std::move(*members));
}
