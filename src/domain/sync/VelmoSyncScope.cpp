/*
 * Keeps the excluded shop sets and checks a server's session answer against them. The first match
 * decides the refusal code, so an answer that breaks several rules reports only one.
 */
#include "domain/sync/VelmoSyncScope.h"

using namespace Qt::StringLiterals;

const QSet<SyncEntityType> &VelmoSyncScope::excludedTypes()
{
    static const QSet<SyncEntityType> types = {SyncEntityType::ShopProduct, SyncEntityType::ShopSale,
                                               SyncEntityType::ShopSaleLine,
                                               SyncEntityType::ShopStockMovement};
    return types;
}

const QSet<QString> &VelmoSyncScope::excludedFeatures()
{
    static const QSet<QString> features = {u"shop"_s};
    return features;
}

const QSet<qint64> &VelmoSyncScope::excludedPayloadSchemas()
{
    // The schema that brought the shop payloads.
    static const QSet<qint64> schemas = {6};
    return schemas;
}

const QSet<qint64> &VelmoSyncScope::refusedProtocols()
{
    static const QSet<qint64> protocols = {4};
    return protocols;
}

std::optional<QString> VelmoSyncScope::refusal(qint64 protocolVersion, const QStringList &features,
                                               const QList<qint64> &payloadSchemas)
{
    // Checked first, so protocol 4 is refused whatever features or schemas come with it.
    if (refusedProtocols().contains(protocolVersion))
        return u"shop_protocol_refused"_s;
    for (const QString &feature : features) {
        if (excludedFeatures().contains(feature))
            return u"shop_offered"_s;
    }
    // From protocol 5 on the shop travels only behind its feature, so its schema alone is harmless.
    if (protocolVersion <= 4) {
        // Protocol 4 has already returned above, so this loop decides only for 3 and below:
        // protocol 3 with schema 6 is refused, protocol 5 with schema 6 passes.
        for (const qint64 schema : payloadSchemas) {
            if (excludedPayloadSchemas().contains(schema))
                return u"shop_schema_offered"_s;
        }
    }
    return std::nullopt;
}
