/*
 * Checks that a DetailRoute is told apart by its case and its id together, and that it survives
 * the trip through JSON. Plain tests cover comparison and hashing, one table then drives encoding
 * and decoding from the same rows, and a second pairs malformed JSON with the DecodingError it
 * must raise. Both tables run through parameterised fixtures that add no state of their own.
 */
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonReader.h"
#include "domain/navigation/DetailRoute.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

using namespace Qt::StringLiterals;

namespace {

// The hex letters matter: the encoded rows expect them in upper case, while QUuid's own toString()
// writes lower case.
const QUuid x = QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const QUuid y = QUuid::fromString(u"0B9C4C7E-4F1A-4C55-8B6E-2B2E1F3D9A10");

TEST(DetailRoute, CaseAndIdMakeTheIdentity)
{
    EXPECT_NE(DetailRoute::client(x), DetailRoute::pet(x));
    EXPECT_NE(DetailRoute::visit(x), DetailRoute::visit(y));
    EXPECT_EQ(DetailRoute::visit(x), DetailRoute::visit(x));
    EXPECT_EQ(qHash(DetailRoute::visit(x)), qHash(DetailRoute::visit(x)));

    // Five routes share one id and visit(x) is repeated, so four remain. Comparing by id alone
    // would leave just one.
    const QSet<DetailRoute> routes{DetailRoute::client(x), DetailRoute::pet(x),
                                   DetailRoute::visit(x), DetailRoute::intake(x),
                                   DetailRoute::visit(x)};
    EXPECT_EQ(routes.size(), 4);
}

struct EncodedRoute
{
    DetailRoute route;
    QByteArray json;
};

class DetailRouteCoding : public testing::TestWithParam<EncodedRoute>
{
};

TEST_P(DetailRouteCoding, EncodesOneCaseKeyHoldingTheId)
{
    // Compared byte for byte, so spacing and the letter case of the id count too.
    EXPECT_EQ(GetParam().route.toJson().encoded(), GetParam().json);
    EXPECT_EQ(DetailRoute::fromJson(JsonReader::parse(GetParam().json)), GetParam().route);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetailRouteCoding,
    testing::Values(
        EncodedRoute{DetailRoute::client(x), R"({"client":{"_0":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}})"},
        EncodedRoute{DetailRoute::pet(x), R"({"pet":{"_0":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}})"},
        EncodedRoute{DetailRoute::visit(y), R"({"visit":{"_0":"0B9C4C7E-4F1A-4C55-8B6E-2B2E1F3D9A10"}})"},
        EncodedRoute{DetailRoute::intake(y), R"({"intake":{"_0":"0B9C4C7E-4F1A-4C55-8B6E-2B2E1F3D9A10"}})"}));

TEST(DetailRouteDecoding, IgnoresUnknownKeysBesideOneCase)
{
    // Only known case names count towards the single allowed key, so "other" is passed over, as is
    // "extra" beside the id. The lower-case id still equals x.
    const QByteArray json = R"({"client":{"_0":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","extra":1},"other":{}})";
    EXPECT_EQ(DetailRoute::fromJson(JsonReader::parse(json)), DetailRoute::client(x));
}

struct BadRoute
{
    QByteArray json;
    DecodingError::Kind kind;
    QString description; // empty: the reader's own wording
};

class DetailRouteDecodingFailure : public testing::TestWithParam<BadRoute>
{
};

TEST_P(DetailRouteDecodingFailure, Throws)
{
    try {
        DetailRoute::fromJson(JsonReader::parse(GetParam().json));
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test through gtest.
        FAIL() << "decoded " << GetParam().json.constData();
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.kind(), GetParam().kind);
        if (!GetParam().description.isEmpty()) {
            EXPECT_EQ(error.description(), GetParam().description);
        }
    }
}

const QString wrongKeyCount = u"Invalid number of keys found, expected one."_s;

// The first three rows share the key count message: two known cases, none, and "Client", whose
// capital makes it no known case. The rest fail on the shape of the input, a missing "_0" or an id
// that does not parse.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DetailRouteDecodingFailure,
    testing::Values(
        BadRoute{R"({"client":{"_0":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},"visit":{"_0":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}})",
                 DecodingError::Kind::TypeMismatch, wrongKeyCount},
        BadRoute{R"({})", DecodingError::Kind::TypeMismatch, wrongKeyCount},
        BadRoute{R"({"Client":{"_0":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}})",
                 DecodingError::Kind::TypeMismatch, wrongKeyCount},
        BadRoute{R"(["client"])", DecodingError::Kind::TypeMismatch, {}},
        BadRoute{R"({"pet":{}})", DecodingError::Kind::KeyNotFound, {}},
        BadRoute{R"({"pet":{"_0":"not-a-uuid"}})", DecodingError::Kind::DataCorrupted, {}},
        BadRoute{R"({"pet":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})",
                 DecodingError::Kind::TypeMismatch, {}}));

} // namespace
