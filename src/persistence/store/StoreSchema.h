#pragma once

#include "persistence/store/EntityDescription.h"

#include <QtCore/QList>

#include <functional>
#include <memory>

class SchemaUpgrade;

/** Brings a store from `fromVersion` to `fromVersion + 1`. */
struct SchemaUpgradeStep
{
    int fromVersion = 0;
    std::function<void(SchemaUpgrade &)> apply;
};

/**
 * The schema table: every entity with its attributes and relationships, the schema version
 * that a store made from it carries, and the steps that upgrade older stores one version at a
 * time. Table and column names of every statement come from here, never from data.
 */
class StoreSchema
{
public:
    /** Throws StoreError(InvalidSchema) for bad names, unknown targets or missing steps. */
    StoreSchema(int version, QList<EntityDescription> entities,
                QList<SchemaUpgradeStep> upgrades = {});

    int version() const { return m_version; }
    const QList<EntityDescription> &entities() const { return m_entities; }
    /** Null when the schema has no such entity. */
    const EntityDescription *entity(QStringView name) const;
    const EntityDescription &entityAt(int index) const { return m_entities[index]; }
    /** The oldest version that the upgrade steps reach back to. */
    int oldestUpgradableVersion() const;
    const SchemaUpgradeStep *upgradeFrom(int version) const;

private:
    int m_version;
    QList<EntityDescription> m_entities;
    QList<SchemaUpgradeStep> m_upgrades;
};
