/*
 * Pins the name-based ids that tag assignments and trash entries get, so that equal input yields
 * equal ids wherever they are computed. The parameterised suite feeds known namespace and name
 * pairs to uuidV5, and the later tests check fixed results of the code built for trash entries. A
 * changed namespace, name format or letter case would give other ids and fail here.
 */
#include "base/text/UuidText.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "domain/trash/TrashIdentity.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct V5Case
{
    const char16_t *nameSpace;
    const char16_t *name;
    const char16_t *expected;
};

class UuidV5 : public testing::TestWithParam<V5Case>
{};

// Published vectors: the RFC 4122 DNS and URL namespaces as used by Python's uuid5.
TEST_P(UuidV5, MatchesKnownVectors)
{
    const auto &row = GetParam();
    const QUuid id = TagAssignmentIdentity::uuidV5(QUuid(QString::fromUtf16(row.nameSpace)),
                                                   QString::fromUtf16(row.name));
    // The vectors are written in lower case while uuidUpperText gives upper case, so the expected
    // text is raised before comparing.
    EXPECT_EQ(uuidUpperText(id), QString::fromUtf16(row.expected).toUpper());
    EXPECT_EQ(id.version(), QUuid::Sha1);
    EXPECT_EQ(id.variant(), QUuid::DCE);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4122, UuidV5,
    testing::Values(
        V5Case{u"6ba7b810-9dad-11d1-80b4-00c04fd430c8", u"python.org",
               u"886313e1-3b8a-5372-9b90-0c9aee199e5d"},
        V5Case{u"6ba7b811-9dad-11d1-80b4-00c04fd430c8", u"http://python.org/",
               u"4c565f0d-3f5a-5890-b41b-20cf47701c5e"},
        V5Case{u"6ba7b810-9dad-11d1-80b4-00c04fd430c8", u"www.example.com",
               u"2ed6657d-e927-568b-95e1-2665a8aea6a2"}));

// Folding "ä" to "a" before hashing would make the first pair equal. The second pair shows that
// the id depends on nothing but namespace and name.
TEST(UuidV5, HashesTheNameAsUtf8)
{
    const QUuid ns = TagAssignmentIdentity::namespaceUuid();
    EXPECT_NE(TagAssignmentIdentity::uuidV5(ns, u"Bär"_s), TagAssignmentIdentity::uuidV5(ns, u"Bar"_s));
    EXPECT_EQ(TagAssignmentIdentity::uuidV5(ns, u"Bär"_s), TagAssignmentIdentity::uuidV5(ns, u"Bär"_s));
}

TEST(UuidText, IsUpperCaseWithoutBraces)
{
    EXPECT_EQ(uuidUpperText(QUuid(u"{6b3f2e1a-4c5d-5e6f-8a7b-9c0d1e2f3a4b}"_s)),
              u"6B3F2E1A-4C5D-5E6F-8A7B-9C0D1E2F3A4B"_s);
}

TEST(TrashIdentity, DerivesTheSharedEntryId)
{
    const QUuid pet(u"00000000-0000-0000-0000-000000000003"_s);
    EXPECT_EQ(TrashIdentity::namespaceUuid(), QUuid(u"9B7A5C2E-1D3F-5A4B-8C6D-0E1F2A3B4C5D"_s));
    // The root type is part of the hashed input: the same card id gives different entries for Pet
    // and Visit.
    EXPECT_EQ(TrashIdentity::entryID(TrashRootType::Pet, pet),
              QUuid(u"D764931B-AACA-5323-9F26-C7233EF3330E"_s));
    EXPECT_NE(TrashIdentity::entryID(TrashRootType::Visit, pet),
              TrashIdentity::entryID(TrashRootType::Pet, pet));
}

TEST(TrashIdentity, IgnoresHowTheCallerWroteTheUuid)
{
    const QUuid lower(u"abcdef00-0000-0000-0000-0000000000aa"_s);
    const QUuid upper(u"ABCDEF00-0000-0000-0000-0000000000AA"_s);
    EXPECT_EQ(TrashIdentity::entryID(TrashRootType::Client, lower),
              TrashIdentity::entryID(TrashRootType::Client, upper));
}

} // namespace
