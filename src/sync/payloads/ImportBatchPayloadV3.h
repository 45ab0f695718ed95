#pragma once

#include "domain/legacy/ImportSummary.h"
#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUuid>

class JsonObjectReader;
class JsonObjectWriter;

/** One applied import run on the wire: the file's identity, its counters and the dispute answers. */
struct ImportBatchPayloadV3
{
    static constexpr SyncEntityType entityType = SyncEntityType::ImportBatch;

    QUuid id;
    QString sourceSystem;
    QString sourceNamespace;
    QString sourceFileName;
    QString sourceFileSHA256;
    qint64 sourceFileSize = 0;
    QDateTime appliedAt;
    ImportSummary summary;
    /** Dispute id to the chosen option id. */
    QMap<QString, QString> decisions;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    /** Every key is required; throws DecodingError. */
    static ImportBatchPayloadV3 fromJson(const JsonObjectReader &object);

    friend bool operator==(const ImportBatchPayloadV3 &, const ImportBatchPayloadV3 &) = default;
};
