/*
 * Runs the check for a usable update channel over a table of feed addresses and keys, then over
 * missing and empty information. Each row is turned into a map that holds just the entries the row
 * supplies.
 */
#include "platform/UpdateChannel.h"
#include "platform/UpdateFramework.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 32 bytes encode to 44 Base64 characters, the last of them one "=" of padding; the "unpadded" row
// cuts off exactly that character.
const QString key32 = QString::fromLatin1(QByteArray(32, '\x07').toBase64());
const QString goodFeed = u"https://updates.tandor.de/appcast.xml"_s;

struct ConfigRow
{
    const char *what;
    QVariant feed;
    QVariant key;
    bool configured;
};

class UpdateChannelConfiguration : public testing::TestWithParam<ConfigRow>
{
};

TEST_P(UpdateChannelConfiguration, NeedsAnHttpsFeedOfARealHostAndA32ByteKey)
{
    QVariantMap info;
    // An invalid QVariant leaves the entry out altogether, which differs from an entry of the
    // wrong type such as the number 42.
    if (GetParam().feed.isValid())
        info.insert(UpdateFramework::feedAddressKey, GetParam().feed);
    if (GetParam().key.isValid())
        info.insert(UpdateFramework::feedKeyKey, GetParam().key);
    EXPECT_EQ(updateChannelIsConfigured(info), GetParam().configured) << GetParam().what;
}

// Each refused row spoils just one half of the usable pair, so a failure points at that half.
// Lengths of 31 and 33 bytes enclose the required 32. The line-break row keeps all 44 key
// characters and is still refused, so decoding must not skip foreign characters.
INSTANTIATE_TEST_SUITE_P(
    Entries, UpdateChannelConfiguration,
    testing::Values(
        ConfigRow{"usable", goodFeed, key32, true},
        ConfigRow{"http", u"http://updates.tandor.de/appcast.xml"_s, key32, false},
        ConfigRow{"upper-case scheme", u"HTTPS://updates.tandor.de/a.xml"_s, key32, false},
        ConfigRow{"file", u"file:///tmp/appcast.xml"_s, key32, false},
        ConfigRow{"no host", u"https:///appcast.xml"_s, key32, false},
        ConfigRow{"invalid host", u"https://updates.example.INVALID/a.xml"_s, key32, false},
        ConfigRow{"placeholder host", u"https://Korvanis-updates.de/a.xml"_s, key32, false},
        ConfigRow{"not a URL", u"https://exa mple.de/"_s, key32, false},
        ConfigRow{"feed not text", QVariant(42), key32, false},
        ConfigRow{"no feed", QVariant(), key32, false},
        ConfigRow{"no key", goodFeed, QVariant(), false},
        ConfigRow{"31 bytes", goodFeed, QString::fromLatin1(QByteArray(31, 'k').toBase64()), false},
        ConfigRow{"33 bytes", goodFeed, QString::fromLatin1(QByteArray(33, 'k').toBase64()), false},
        ConfigRow{"not Base64", goodFeed, u"kein Base64!"_s, false},
        ConfigRow{"unpadded", goodFeed, key32.chopped(1), false},
        ConfigRow{"line break", goodFeed, QString(key32.left(20) + u"\n"_s + key32.mid(20)), false}));

TEST(UpdateChannelConfiguration, MissingOrEmptyInformationIsNotConfigured)
{
    EXPECT_FALSE(updateChannelIsConfigured(std::nullopt));
    EXPECT_FALSE(updateChannelIsConfigured(QVariantMap()));
}

} // namespace
