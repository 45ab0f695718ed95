/*
 * Holds the sync vocabulary to its exact texts: entity kinds, mutation operations, origins and
 * states, trash enumerations, store environments and capability names. Most tests walk a table
 * that pairs an enum value with its raw text and one more property, such as a German label or a
 * permission. Parsing is checked to be exact, so a different case, a stray blank or an unlisted
 * word gives nullopt. The capability tests then tie entity kinds to the capability names that
 * cover them.
 */
#include "domain/sync/PendingMutationRecord.h"
#include "domain/sync/StoreEnvironment.h"
#include "domain/sync/SyncCapabilities.h"
#include "domain/trash/TrashRootType.h"
#include "domain/trash/TrashState.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct KindRow
{
    SyncEntityType type;
    const char *wire;
    const char16_t *label;
};

// Rows stand in the order of allSyncEntityTypes, because the test compares the two by index. A new
// kind needs its row at the same position.
constexpr KindRow kindRows[] = {
    {SyncEntityType::Client, "client", u"Kunde"},
    {SyncEntityType::Contact, "contact", u"Kontakt"},
    {SyncEntityType::Pet, "pet", u"Tier"},
    {SyncEntityType::Visit, "visit", u"Besuch"},
    {SyncEntityType::CustomSection, "customSection", u"Abschnitt"},
    {SyncEntityType::ImportSourceRecord, "importSourceRecord", u"Importdatensatz"},
    {SyncEntityType::ImportBatch, "importBatch", u"Importvorgang"},
    {SyncEntityType::TagDefinition, "tagDefinition", u"Gruppe/Markierung"},
    {SyncEntityType::TagAssignment, "tagAssignment", u"Zuordnung"},
    {SyncEntityType::PetObservation, "petObservation", u"Angabe zum Tier"},
    {SyncEntityType::BookingIntake, "bookingIntake", u"Termineingang"},
    {SyncEntityType::ShopProduct, "shopProduct", u"Shop-Produkt"},
    {SyncEntityType::ShopSale, "shopSale", u"Shop-Verkauf"},
    {SyncEntityType::ShopSaleLine, "shopSaleLine", u"Verkaufsposition"},
    {SyncEntityType::ShopStockMovement, "shopStockMovement", u"Bestandsbewegung"},
    {SyncEntityType::TrashEntry, "trashEntry", u"Papierkorb"},
};

TEST(SyncEntityType, WireNamesAndLabelsInDeclarationOrder)
{
    // Stops the test on a size mismatch, since the loop runs to the size of allSyncEntityTypes and
    // would read past the end of a shorter kindRows.
    ASSERT_EQ(std::size(kindRows), allSyncEntityTypes.size());
    for (size_t i = 0; i < allSyncEntityTypes.size(); ++i) {
        const auto &row = kindRows[i];
        SCOPED_TRACE(row.wire);
        EXPECT_EQ(allSyncEntityTypes[i], row.type);
        EXPECT_EQ(enumRawValue(row.type), QLatin1StringView(row.wire));
        EXPECT_EQ(enumFromRawValue<SyncEntityType>(QString::fromLatin1(row.wire)), row.type);
        EXPECT_EQ(germanLabel(row.type), QString::fromUtf16(row.label));
    }
}

TEST(SyncEntityType, ParsesExactNamesOnly)
{
    for (const auto &text : {u"Client"_s, u" client"_s, u"client "_s, u""_s})
        EXPECT_EQ(enumFromRawValue<SyncEntityType>(text), std::nullopt) << text.toStdString();
}

TEST(MutationVocabulary, StoredTexts)
{
    EXPECT_EQ(enumRawValue(MutationOperation::Create), u"create"_s);
    EXPECT_EQ(enumRawValue(MutationOperation::Update), u"update"_s);
    EXPECT_EQ(enumFromRawValue<MutationOperation>(u"delete"), std::nullopt);

    // The stored text differs from the enumerator's name here: Importer is written as "import",
    // and "importer" doesn't parse.
    EXPECT_EQ(enumRawValue(MutationOrigin::Importer), u"import"_s);
    EXPECT_EQ(enumFromRawValue<MutationOrigin>(u"import"), MutationOrigin::Importer);
    EXPECT_EQ(enumFromRawValue<MutationOrigin>(u"importer"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<MutationOrigin>(u"demo"), MutationOrigin::Demo);
}

TEST(MutationVocabulary, StatesAndWhetherTheyAreOpen)
{
    // Failed and Conflict still count as open. Only Acknowledged and Superseded are closed.
    const std::tuple<MutationState, const char *, bool> rows[] = {
        {MutationState::Pending, "pending", true},
        {MutationState::Sending, "sending", true},
        {MutationState::Acknowledged, "acknowledged", false},
        {MutationState::Failed, "failed", true},
        {MutationState::Conflict, "conflict", true},
        {MutationState::Superseded, "superseded", false},
    };
    for (const auto &[state, text, open] : rows) {
        EXPECT_EQ(enumFromRawValue<MutationState>(QString::fromLatin1(text)), state) << text;
        EXPECT_EQ(isOpen(state), open) << text;
    }
    EXPECT_EQ(enumFromRawValue<MutationState>(u"Pending"), std::nullopt);
}

TEST(PendingMutationRecord, PayloadBytesTakePartInEquality)
{
    PendingMutationRecord a;
    a.operationID = QUuid::createUuid();
    a.payload = "{\"a\":1}";
    // The copy shares the operationID, so the two records differ in nothing but the payload bytes
    // changed below.
    PendingMutationRecord b = a;
    EXPECT_EQ(a, b);
    b.payload = "{\"a\":2}";
    EXPECT_NE(a, b);
}

TEST(TrashEnumerations, AreClosed)
{
    // Closed means that an unlisted text gives nullopt rather than being kept as an unknown value,
    // unlike TagKind, which can carry a raw value such as "badge".
    EXPECT_EQ(enumFromRawValue<TrashRootType>(u"visit"), TrashRootType::Visit);
    EXPECT_EQ(enumFromRawValue<TrashRootType>(u"Visit"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<TrashState>(u"purged"), TrashState::Purged);
    EXPECT_EQ(enumFromRawValue<TrashState>(u"deleted"), std::nullopt);
}

TEST(StoreEnvironment, TextsAndImportPermission)
{
    const std::tuple<StoreEnvironment, const char *, bool> rows[] = {
        {StoreEnvironment::Development, "development", false},
        {StoreEnvironment::Test, "test", true},
        {StoreEnvironment::ImportReview, "importReview", true},
        {StoreEnvironment::SyncTest, "syncTest", true},
        {StoreEnvironment::Production, "production", false},
    };
    // Reading allStoreEnvironments by row index pins its order as well as the texts. Import is
    // refused for both Development and Production, and allowed for the other three.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto &[environment, text, import] = rows[i];
        EXPECT_EQ(allStoreEnvironments[i], environment);
        EXPECT_EQ(enumRawValue(environment), QLatin1StringView(text));
        EXPECT_EQ(allowsImport(environment), import) << text;
    }
    EXPECT_EQ(enumFromRawValue<StoreEnvironment>(u"Production"), std::nullopt);
}

TEST(SyncCapabilities, ClipperBladesRequireCareProducts)
{
    const auto &table = SyncCapabilities::modern();
    const auto blades = std::find_if(table.cbegin(), table.cend(), [](const SyncCapability &c) {
        return c.name == u"visitClipperBlades"_s;
    });
    // Has to be an ASSERT: the lines after it dereference the iterator, which must not be the end
    // of the table.
    ASSERT_NE(blades, table.cend());
    EXPECT_EQ(blades->requirements, QSet<QString>{u"visitCareProducts"_s});
    EXPECT_TRUE(blades->carriesData());
    EXPECT_FALSE(table.last().carriesData()); // changeHistory
}

TEST(SyncCapabilities, DeclaresEveryTableInCodePointOrder)
{
    // The list comparison depends on order. Code point order puts upper case before lower case, so
    // "tagDeletion" comes before "tags": they first differ at the fourth character, where D
    // (U+0044) is below s (U+0073).
    EXPECT_EQ(SyncCapabilities::declared(),
              (QStringList{u"bookings"_s, u"changeHistory"_s, u"legacyRejections"_s, u"petPhotos"_s,
                           u"tagDeletion"_s, u"tags"_s, u"trash"_s, u"visitCareProducts"_s,
                           u"visitClipperBlades"_s}));
}

TEST(SyncCapabilities, KindsFindTheirCapabilityAndDataCapabilitiesAreKnown)
{
    // One capability can cover several kinds, as "tags" does for definitions and assignments.
    // Kinds such as Client and Visit need none and give nullopt.
    const std::pair<SyncEntityType, std::optional<QString>> rows[] = {
        {SyncEntityType::TagDefinition, u"tags"_s},
        {SyncEntityType::TagAssignment, u"tags"_s},
        {SyncEntityType::PetObservation, u"bookings"_s},
        {SyncEntityType::BookingIntake, u"bookings"_s},
        {SyncEntityType::TrashEntry, u"trash"_s},
        {SyncEntityType::Client, std::nullopt},
        {SyncEntityType::Visit, std::nullopt},
        {SyncEntityType::ShopSale, std::nullopt},
    };
    for (const auto &[type, name] : rows)
        EXPECT_EQ(SyncCapabilities::capability(type), name) << qPrintable(enumRawValue(type));

    // Four declared names are absent here: changeHistory, legacyRejections, petPhotos and
    // tagDeletion. These are set comparisons, so order plays no part.
    EXPECT_EQ(SyncCapabilities::dataCapabilities(),
              (QSet<QString>{u"tags"_s, u"bookings"_s, u"trash"_s, u"visitCareProducts"_s,
                             u"visitClipperBlades"_s}));
    // Smaller than the set above: trash and the two visit capabilities aren't part of the legacy
    // coverage.
    EXPECT_EQ(SyncCapabilities::legacyDataCoverage(), (QSet<QString>{u"tags"_s, u"bookings"_s}));
}

} // namespace
