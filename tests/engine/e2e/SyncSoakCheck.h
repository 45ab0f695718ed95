#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

class CRMRepository;
class JSONValue;
class TestSalonDataset;

/** One store of a soak as the comparison reads it. */
struct SyncSoakStore
{
    QString name;
    CRMRepository *repository = nullptr;
    /** Record keys ("client/UPPER-ID") whose create this store's user let go: they stay here alone. */
    QSet<QString> letGo;
};

/**
 * Where settled stores and the server's dataset disagree, in store order: open operations,
 * conflicts and parked events, then every record field by field through its payload, records
 * one side lacks, and operations the server applied twice.
 */
QStringList syncSoakDifferences(const TestSalonDataset &dataset, const QList<SyncSoakStore> &stores);

/** "client/UPPER-ID": how the comparison names a record. */
QString syncSoakKey(const QString &entityType, const QString &entityID);
/** The keys of the records a payload of that kind hangs on; none for a record on top. */
QStringList syncSoakParentKeys(SyncEntityType type, const JSONValue &payload);
