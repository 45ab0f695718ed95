/*
 * Fixes what the sync scope leaves out, namely the shop's entity types, feature name, payload
 * schema and protocol, and which refusal code an answer offering them receives.
 */
#include "domain/sync/VelmoSyncScope.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(VelmoSyncScope, ExcludesTheShop)
{
    EXPECT_EQ(VelmoSyncScope::excludedTypes(),
              (QSet<SyncEntityType>{SyncEntityType::ShopProduct, SyncEntityType::ShopSale,
                                    SyncEntityType::ShopSaleLine, SyncEntityType::ShopStockMovement}));
    EXPECT_EQ(VelmoSyncScope::excludedFeatures(), QSet<QString>{u"shop"_s});
    EXPECT_EQ(VelmoSyncScope::excludedPayloadSchemas(), QSet<qint64>{6});
    EXPECT_EQ(VelmoSyncScope::refusedProtocols(), QSet<qint64>{4});
}

TEST(VelmoSyncScope, RefusesWhatTheAnswerOffersOutOfScope)
{
    // Where several reasons apply, the protocol wins over the feature, and the feature over the
    // schema: protocol 4 with "shop" and schema 6 reports the protocol. Schema 6 alone is refused
    // under protocol 3 but passes under protocol 5. The feature name is matched by exact case, so
    // "Shop" isn't refused.
    const std::tuple<qint64, QStringList, QList<qint64>, std::optional<QString>> rows[] = {
        {4, {}, {1}, u"shop_protocol_refused"_s},
        {4, {u"shop"_s}, {6}, u"shop_protocol_refused"_s},
        {5, {u"trash"_s, u"shop"_s}, {1, 6}, u"shop_offered"_s},
        {3, {}, {1, 2, 3, 6}, u"shop_schema_offered"_s},
        {3, {u"shop"_s}, {6}, u"shop_offered"_s},
        {5, {u"trash"_s}, {1, 2, 3, 4, 5, 6, 7}, std::nullopt},
        {5, {u"Shop"_s}, {}, std::nullopt},
        {5, {}, {1, 2}, std::nullopt},
        {3, {}, {1, 2, 3}, std::nullopt},
    };
    for (const auto &[protocol, features, schemas, expected] : rows)
        EXPECT_EQ(VelmoSyncScope::refusal(protocol, features, schemas), expected) << protocol << ' ' << features.join(u',').toStdString();
}

} // namespace
