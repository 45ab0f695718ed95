/*
 * Pins the JSON wire form of the four shop payloads by comparing it byte for byte with literal
 * documents. Builder functions return payload values, and the JSON constants hold the matching
 * text, so encoding and decoding are checked separately against the same pair and a mistake made
 * in both directions cannot cancel out. The later tests reuse these constants as starting points:
 * they replace, remove or add a single member and state whether the result still reads, is carried
 * through unchanged, or is refused with a particular error kind. A new payload field therefore
 * needs its builder, its JSON text and its key count changed together.
 */
#include "sync/fields/ShopFieldNames.h"
#include "sync/payloads/ShopProductPayloadV6.h"
#include "sync/payloads/ShopSaleLinePayloadV6.h"
#include "sync/payloads/ShopSalePayloadV6.h"
#include "sync/payloads/ShopStockMovementPayloadV6.h"
#include "sync/payloads/WirePayload.h"

#include "PayloadTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// These checks run at compile time, so a payload that stops meeting the concept breaks the build
// here instead of failing a test at run time.
static_assert(WirePayload<ShopProductPayloadV6>);
static_assert(WirePayload<ShopSalePayloadV6>);
static_assert(WirePayload<ShopSaleLinePayloadV6>);
static_assert(WirePayload<ShopStockMovementPayloadV6>);

namespace {

// Written in lower case on purpose of no test, because a QUuid holds no letter case; the JSON
// constants show the same id in upper case, which is the form the encoder has to produce.
const QUuid productID = QUuid::fromString(u"109351bf-7d47-4678-8a98-c2d580e93101");
const QUuid saleID = QUuid::fromString(u"00000000-0000-0000-0000-00000000a001");

// Fills the four optional members and gives both flags the opposite of their defaults, so a member
// that the encoder or decoder drops shows up as a difference. Designated initializers must follow
// the declaration order of the struct, so reordering its members means reordering this list.
ShopProductPayloadV6 fullProduct()
{
    return {
        .id = productID,
        .name = u"Fellshampoo \"Mild\""_s,
        .brand = u"Petcare"_s,
        .salePriceCents = 1250,
        .purchasePriceCents = 840,
        .minimumStock = 3,
        .isActive = false,
        .note = u"nur 250 ml/Flasche"_s,
        .isDemoRecord = true,
        .createdAt = utc(2026, 3, 1, 9, 30),
        .updatedAt = utc(2026, 3, 2, 17, 45, 5),
        .localVersion = 4,
    };
}

// The expected bytes fix more than the values: keys are sorted, there is no white space, UUIDs are
// in upper case, times are UTC with whole seconds and a final Z, and a slash inside a text is
// written as \/. The raw string pieces are joined by the compiler, so the backslashes here are
// literal bytes of the JSON, and the quotes around Mild are escaped once.
const QByteArray fullProductJson =
    R"({"brand":"Petcare","createdAt":"2026-03-01T09:30:00Z","id":"109351BF-7D47-4678-8A98-C2D580E93101",)"
    R"("isActive":false,"isDemoRecord":true,"localVersion":4,"minimumStock":3,"name":"Fellshampoo \"Mild\"",)"
    R"("note":"nur 250 ml\/Flasche","purchasePriceCents":840,"salePriceCents":1250,)"
    R"("updatedAt":"2026-03-02T17:45:05Z"})";

// Sets only what has no usable default and leaves the rest alone, so the matching JSON also pins
// the defaults: isActive is true, isDemoRecord is false and the four optional members are empty.
// The price of 0 is set explicitly because zero must be written as 0 and stay distinct from an
// absent price.
ShopProductPayloadV6 bareProduct()
{
    ShopProductPayloadV6 product;
    product.id = productID;
    product.name = u"Bürste"_s;
    product.salePriceCents = 0;
    product.createdAt = utc(2026, 3, 1, 9, 30);
    product.updatedAt = utc(2026, 3, 1, 9, 30);
    product.localVersion = 1;
    return product;
}

const QByteArray bareProductJson =
    R"({"brand":null,"createdAt":"2026-03-01T09:30:00Z","id":"109351BF-7D47-4678-8A98-C2D580E93101",)"
    R"("isActive":true,"isDemoRecord":false,"localVersion":1,"minimumStock":null,"name":"Bürste",)"
    R"("note":null,"purchasePriceCents":null,"salePriceCents":0,"updatedAt":"2026-03-01T09:30:00Z"})";

// A sale with all its optional members set, including the two that describe the voiding; updatedAt
// equals voidedAt, one hour after createdAt.
ShopSalePayloadV6 voidedSale()
{
    return {
        .id = saleID,
        .saleDate = u"2026-03-01"_s,
        .status = u"voided"_s,
        .paymentMethod = u"transfer"_s,
        .clientID = QUuid::fromString(u"00000000-0000-0000-0000-00000000c001"),
        .visitID = QUuid::fromString(u"00000000-0000-0000-0000-00000000d001"),
        .totalCents = 2500,
        .lineCount = 2,
        .note = u"Geschenk"_s,
        .voidedAt = utc(2026, 3, 1, 11, 0),
        .voidNote = u"falscher Artikel"_s,
        .isDemoRecord = false,
        .createdAt = utc(2026, 3, 1, 10, 0),
        .updatedAt = utc(2026, 3, 1, 11, 0),
        .localVersion = 2,
    };
}

// The last two keys show that the sort is not by plain character code: voidedAt stands before
// voidNote, although an upper-case N has a lower code than a lower-case e. Sorting with the
// default QString comparison would swap them.
const QByteArray voidedSaleJson =
    R"({"clientID":"00000000-0000-0000-0000-00000000C001","createdAt":"2026-03-01T10:00:00Z",)"
    R"("id":"00000000-0000-0000-0000-00000000A001","isDemoRecord":false,"lineCount":2,"localVersion":2,)"
    R"("note":"Geschenk","paymentMethod":"transfer","saleDate":"2026-03-01","status":"voided",)"
    R"("totalCents":2500,"updatedAt":"2026-03-01T11:00:00Z","visitID":"00000000-0000-0000-0000-00000000D001",)"
    R"("voidedAt":"2026-03-01T11:00:00Z","voidNote":"falscher Artikel"})";

// The counterpart with all five optional members null. It has no builder function, so tests that
// need the value decode this text.
const QByteArray completedSaleJson =
    R"({"clientID":null,"createdAt":"2026-03-01T10:00:00Z","id":"00000000-0000-0000-0000-00000000A001",)"
    R"("isDemoRecord":false,"lineCount":1,"localVersion":1,"note":null,"paymentMethod":"cash",)"
    R"("saleDate":"2026-03-01","status":"completed","totalCents":1250,"updatedAt":"2026-03-01T10:00:00Z",)"
    R"("visitID":null,"voidedAt":null,"voidNote":null})";

// The amounts agree with each other, 2 times 1250 being 2500, and the purchase price is left empty
// so that null is covered for this payload too.
ShopSaleLinePayloadV6 saleLine()
{
    return {
        .id = QUuid::fromString(u"00000000-0000-0000-0000-00000000a002"),
        .saleID = saleID,
        .productID = productID,
        .productNameSnapshot = u"Fellshampoo"_s,
        .quantity = 2,
        .unitPriceCents = 1250,
        .lineTotalCents = 2500,
        .purchasePriceCentsSnapshot = std::nullopt,
        .sortIndex = 0,
        .isDemoRecord = false,
        .createdAt = utc(2026, 3, 1, 10, 0),
        .updatedAt = utc(2026, 3, 1, 10, 0),
        .localVersion = 1,
    };
}

const QByteArray saleLineJson =
    R"({"createdAt":"2026-03-01T10:00:00Z","id":"00000000-0000-0000-0000-00000000A002","isDemoRecord":false,)"
    R"("lineTotalCents":2500,"localVersion":1,"productID":"109351BF-7D47-4678-8A98-C2D580E93101",)"
    R"("productNameSnapshot":"Fellshampoo","purchasePriceCentsSnapshot":null,"quantity":2,)"
    R"("saleID":"00000000-0000-0000-0000-00000000A001","sortIndex":0,"unitPriceCents":1250,)"
    R"("updatedAt":"2026-03-01T10:00:00Z"})";

// A sale takes stock away, so the quantity is negative; this also covers the minus sign in the
// encoded number.
ShopStockMovementPayloadV6 saleMovement()
{
    return {
        .id = QUuid::fromString(u"00000000-0000-0000-0000-00000000a003"),
        .productID = productID,
        .occurredAt = utc(2026, 3, 1, 10, 0),
        .deltaQuantity = -3,
        .reason = u"sale"_s,
        .saleID = saleID,
        .note = std::nullopt,
        .isDemoRecord = false,
        .createdAt = utc(2026, 3, 1, 10, 0),
        .updatedAt = utc(2026, 3, 1, 10, 0),
        .localVersion = 1,
    };
}

const QByteArray saleMovementJson =
    R"({"createdAt":"2026-03-01T10:00:00Z","deltaQuantity":-3,"id":"00000000-0000-0000-0000-00000000A003",)"
    R"("isDemoRecord":false,"localVersion":1,"note":null,"occurredAt":"2026-03-01T10:00:00Z",)"
    R"("productID":"109351BF-7D47-4678-8A98-C2D580E93101","reason":"sale",)"
    R"("saleID":"00000000-0000-0000-0000-00000000A001","updatedAt":"2026-03-01T10:00:00Z"})";

// Returns the keys in the order in which the encoded object yields them, without sorting, so a
// comparison with an expected list checks the order as well as the names. The payload must encode
// to a JSON object, because the result of asObject is dereferenced without a check.
template <typename Payload>
QStringList keysOf(const Payload &payload)
{
    const JSONValue object = payload.toJson().toValue();
    QStringList keys;
    for (const auto &[key, value] : *object.asObject())
        keys.append(key);
    return keys;
}

// The "all" lists name every key but localVersion, in declaration order.
QStringList sortedWithLocalVersion(QStringList names)
{
    // localVersion has to be added before sorting, since it belongs in the middle of the keys and
    // not at their end. JsonKeyOrder is the comparison that puts voidedAt before voidNote, as the
    // encoded objects do.
    names.append(u"localVersion"_s);
    std::sort(names.begin(), names.end(), JsonKeyOrder());
    return names;
}

} // namespace

TEST(ShopPayloads, WriteExactBytesAndReadThemBack)
{
    EXPECT_EQ(encoded(fullProduct()), fullProductJson);
    EXPECT_EQ(decoded<ShopProductPayloadV6>(fullProductJson), fullProduct());
    EXPECT_EQ(encoded(bareProduct()), bareProductJson);
    EXPECT_EQ(decoded<ShopProductPayloadV6>(bareProductJson), bareProduct());
    EXPECT_EQ(encoded(voidedSale()), voidedSaleJson);
    EXPECT_EQ(decoded<ShopSalePayloadV6>(voidedSaleJson), voidedSale());
    EXPECT_EQ(encoded(saleLine()), saleLineJson);
    EXPECT_EQ(decoded<ShopSaleLinePayloadV6>(saleLineJson), saleLine());
    EXPECT_EQ(encoded(saleMovement()), saleMovementJson);
    EXPECT_EQ(decoded<ShopStockMovementPayloadV6>(saleMovementJson), saleMovement());

    // Without a builder the round trip starts from the text: decoding must give an empty voidedAt,
    // and encoding again must restore the null members byte for byte.
    const ShopSalePayloadV6 completed = decoded<ShopSalePayloadV6>(completedSaleJson);
    EXPECT_EQ(completed.voidedAt, std::nullopt);
    EXPECT_EQ(encoded(completed), completedSaleJson);
}

TEST(ShopPayloads, WriteEveryKeyOfTheirFieldLists)
{
    // The fixed counts guard against a field missing from both the payload and its name list,
    // which the list comparisons below would not notice. Each count includes localVersion, so the
    // product has 11 listed names plus one.
    EXPECT_EQ(keysOf(bareProduct()).size(), 12);
    EXPECT_EQ(keysOf(voidedSale()).size(), 15);
    EXPECT_EQ(keysOf(saleLine()).size(), 13);
    EXPECT_EQ(keysOf(saleMovement()).size(), 11);
    EXPECT_EQ(keysOf(bareProduct()), sortedWithLocalVersion(ShopFieldNames::productAll()));
    EXPECT_EQ(keysOf(voidedSale()), sortedWithLocalVersion(ShopFieldNames::saleAll()));
    EXPECT_EQ(keysOf(saleLine()), sortedWithLocalVersion(ShopFieldNames::lineAll()));
    EXPECT_EQ(keysOf(saleMovement()), sortedWithLocalVersion(ShopFieldNames::movementAll()));
    EXPECT_EQ(ShopFieldNames::productAll().first(), u"id"_s);
    // The order here is that of the list itself, with voidNote before voidedAt, and differs from
    // the order of the encoded keys. QStringList equality compares positions, so reordering the
    // list fails this check.
    EXPECT_EQ(ShopFieldNames::saleVoid(), QStringList({u"status"_s, u"voidNote"_s, u"voidedAt"_s}));
    // An updatable name that is not also a full product name would refer to a key the payload
    // never writes; the streamed name tells which one failed.
    for (const QString &name : ShopFieldNames::productUpdatable())
        EXPECT_TRUE(ShopFieldNames::productAll().contains(name)) << name.toStdString();
    EXPECT_EQ(ShopFieldNames::productUpdatable().size(), 7);
    EXPECT_FALSE(ShopFieldNames::productUpdatable().contains(u"isDemoRecord"_s));
}

TEST(ShopPayloads, OptionalKeysMayBeMissingOrNull)
{
    // The listed keys are already null in the starting JSON, so taking one away or leaving it null
    // must give the same value as before.
    expectEachReadsAs(bareProductJson, {"brand", "purchasePriceCents", "minimumStock", "note"}, bareProduct());
    expectEachReadsAs(completedSaleJson, {"clientID", "visitID", "note", "voidedAt", "voidNote"},
                      decoded<ShopSalePayloadV6>(completedSaleJson));
    expectEachReadsAs(saleLineJson, {"purchasePriceCentsSnapshot"}, saleLine());
    // The movement fixture carries a sale id, so it is set to null first; otherwise removing the
    // key would change the value and there would be no common expectation for both forms.
    const QByteArray correction = withMember(saleMovementJson, "saleID", "null");
    expectEachReadsAs(correction, {"saleID", "note"}, decoded<ShopStockMovementPayloadV6>(correction));
}

TEST(ShopPayloads, CarryTextsAndNumbersUnchecked)
{
    // The rows mix payload types, so each one carries a pointer to the matching instance of the
    // rewritten template, which lets a single loop handle them all.
    const struct
    {
        QByteArray (*rewrite)(const QByteArray &);
        QByteArray json;
        const char *key;
        const char *value;
    } rows[] = {
        {rewritten<ShopSalePayloadV6>, completedSaleJson, "status", R"("refunded")"},
        {rewritten<ShopSalePayloadV6>, completedSaleJson, "paymentMethod", R"("Cash")"},
        {rewritten<ShopSalePayloadV6>, completedSaleJson, "saleDate", R"("01.03.2026")"},
        {rewritten<ShopSalePayloadV6>, completedSaleJson, "totalCents", "-1250"},
        {rewritten<ShopStockMovementPayloadV6>, saleMovementJson, "reason", R"("inventur")"},
        {rewritten<ShopStockMovementPayloadV6>, saleMovementJson, "deltaQuantity", "3"},
        {rewritten<ShopProductPayloadV6>, bareProductJson, "salePriceCents", "-5"},
    };
    for (const auto &row : rows) {
        const QByteArray json = withMember(row.json, row.key, row.value);
        // Comparing with the changed input, not with the original constant, proves that the
        // unusual value itself survives and has not been normalised or replaced by a default.
        EXPECT_EQ(row.rewrite(json), json) << row.key;
    }
}

TEST(ShopPayloads, IgnoreUnknownKeysAndKeysInOtherLetterCase)
{
    EXPECT_EQ(decoded<ShopProductPayloadV6>(withMember(fullProductJson, "serverRevision", "12")), fullProduct());
    // Removes the required key and puts the same value back under a different letter case. If
    // names were matched without regard to case, this would decode; instead the odd key counts as
    // unknown and the required one as missing.
    const QByteArray renamed = withMember(withMember(saleLineJson, "saleID", nullptr), "SaleID",
                                          R"("00000000-0000-0000-0000-00000000A001")");
    EXPECT_THROW(decoded<ShopSaleLinePayloadV6>(renamed), DecodingError);
}

TEST(ShopPayloads, RefuseBrokenMembersAsAWhole)
{
    using Kind = DecodingError::Kind;
    // Each row names a member, its replacement and the expected error, where nullptr removes the
    // key. The kinds separate four cases: a missing key, null for a required member, a value of
    // the wrong JSON type, and the right type with unusable content. So 12.5 is corrupted data,
    // while the string "1250" is a type mismatch. Being optional does not relax the type check, as
    // minimumStock and brand show.
    expectEachRefused<ShopProductPayloadV6>(fullProductJson,
                                            {
                                                {"name", nullptr, Kind::KeyNotFound},
                                                {"salePriceCents", "12.5", Kind::DataCorrupted},
                                                {"salePriceCents", R"("1250")", Kind::TypeMismatch},
                                                {"isActive", "null", Kind::ValueNotFound},
                                                {"minimumStock", "true", Kind::TypeMismatch},
                                                {"brand", "[]", Kind::TypeMismatch},
                                                {"createdAt", R"("2026-03-01T09:30:00.5Z")", Kind::DataCorrupted},
                                            });
    // 1e100 is a whole number but far beyond any integer type, so it must be refused and not
    // clamped. A client id that is a string but no UUID counts as corrupted data, whereas the
    // number 0 for a time is already the wrong type.
    expectEachRefused<ShopSalePayloadV6>(voidedSaleJson,
                                         {
                                             {"saleDate", nullptr, Kind::KeyNotFound},
                                             {"saleDate", "null", Kind::ValueNotFound},
                                             {"status", nullptr, Kind::KeyNotFound},
                                             {"paymentMethod", "1", Kind::TypeMismatch},
                                             {"lineCount", "1e100", Kind::DataCorrupted},
                                             {"clientID", R"("C001")", Kind::DataCorrupted},
                                             {"voidedAt", "0", Kind::TypeMismatch},
                                             {"localVersion", nullptr, Kind::KeyNotFound},
                                         });
    expectEachRefused<ShopSaleLinePayloadV6>(saleLineJson,
                                             {
                                                 {"productNameSnapshot", nullptr, Kind::KeyNotFound},
                                                 {"productNameSnapshot", "null", Kind::ValueNotFound},
                                                 {"saleID", nullptr, Kind::KeyNotFound},
                                                 {"quantity", "2.5", Kind::DataCorrupted},
                                                 {"purchasePriceCentsSnapshot", R"("840")", Kind::TypeMismatch},
                                                 {"sortIndex", "null", Kind::ValueNotFound},
                                             });
    // An empty string is not a substitute for null: saleID is optional, yet "" is refused because
    // it is a string that holds no UUID.
    expectEachRefused<ShopStockMovementPayloadV6>(saleMovementJson,
                                                  {
                                                      {"deltaQuantity", "-2.5", Kind::DataCorrupted},
                                                      {"reason", "null", Kind::ValueNotFound},
                                                      {"occurredAt", nullptr, Kind::KeyNotFound},
                                                      {"saleID", R"("")", Kind::DataCorrupted},
                                                      {"isDemoRecord", R"("false")", Kind::TypeMismatch},
                                                  });
}
