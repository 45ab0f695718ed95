/*
 * Holds two fixed name lists, each built on its first call and returned by reference, and works
 * out a third from the attributes that a given row reports as changed. That third list starts from
 * the store's names and ends in the names that sourceRecord() uses.
 */
#include "repositories/ImportPayloadFields.h"

#include "persistence/model/import/ImportSourceRecordMO.h"

#include <QtCore/QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

const QStringList &ImportPayloadFields::batch()
{
    static const QStringList names{u"sourceSystem"_s,     u"sourceNamespace"_s,
                                   u"sourceFileName"_s,   u"sourceFileSHA256"_s,
                                   u"sourceFileSize"_s,   u"appliedAt"_s,
                                   u"summary"_s,          u"decisions"_s};
    return names;
}

const QStringList &ImportPayloadFields::sourceRecord()
{
    static const QStringList names{
        u"sourceKey"_s,      u"sourceSystem"_s, u"sourceNamespace"_s, u"sourcePageID"_s,
        u"collectionID"_s,   u"collectionTitle"_s, u"contentHash"_s, u"originals"_s,
        u"interpretation"_s, u"resolution"_s,   u"deferReason"_s,     u"clientID"_s,
        u"petID"_s,          u"visitID"_s,      u"firstBatchID"_s,    u"lastBatchID"_s,
        u"pendingChange"_s,  u"pendingChangeBatchID"_s};
    return names;
}

QStringList ImportPayloadFields::changedSourceRecordFields(const ImportSourceRecordMO &row)
{
    // Store attributes whose payload field has another name.
    static const QHash<QString, QString> modelToPayload{
        {u"originalsJSON"_s, u"originals"_s},
        {u"interpretationJSON"_s, u"interpretation"_s},
        {u"pendingChangeJSON"_s, u"pendingChange"_s}};
    // When nothing but these changed, the result is empty.
    static const QStringList left{u"updatedAt"_s, u"localVersion"_s, u"pendingChangeHash"_s};
    QStringList fields;
    for (const QString &name : row.changedPropertyNames()) {
        // A name missing from the map stands for itself: originalsJSON becomes originals, clientID
        // stays clientID.
        if (!left.contains(name))
            fields.append(modelToPayload.value(name, name));
    }
    // Sorted after the renaming, so the order is that of the payload names and not that of the
    // store.
    std::sort(fields.begin(), fields.end());
    return fields;
}
