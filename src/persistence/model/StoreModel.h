#pragma once

#include "persistence/store/StoreSchema.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

/**
 * The store model: the 25 entities of a store, the current model version and the versions a
 * store may have been written with. A store carries its version number in the database; the
 * metadata row names it as text ("v10").
 *
 * History: 1 clients, contacts, pets, visits, outbox and metadata; 2 custom sections; 3 import
 * records, batches and decisions; 4 tags; 5 booking intakes and pet observations; 6 the shop;
 * 7 trash entries and tombstones; 8 care products of visits; 9 clipper blades of visits;
 * 10 the sync ledger. Every older store is upgraded step by step when it is opened.
 */
class StoreModel
{
public:
    StoreModel() = delete;

    static constexpr int currentVersion = 12;
    static constexpr int oldestVersion = 1;

    /** "v" and the number, as the metadata row stores it. */
    static QString versionName(int version);
    static QString currentVersionName() { return versionName(currentVersion); }

    /** The current model with the entity classes and the upgrade steps; made once per process. */
    static std::shared_ptr<const StoreSchema> schema();
    /**
     * The model as an earlier version had it, with plain objects and no upgrade steps: for
     * checking or writing stores of that version (preflight, tests). Null outside the history.
     */
    static std::shared_ptr<const StoreSchema> schemaAtVersion(int version);
    /** Every entity name of the current model, in model order. */
    static QStringList entityNames();
};
