/*
 * Checks the text form of a device token: surrounding white space is trimmed, and what remains
 * must be exactly 43 characters from the accepted set, otherwise the result is nullopt.
 */
#include "engine/tokens/DeviceToken.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 43 characters long, with upper and lower case, digits, "-" and "_", so a successful row shows
// that these are accepted.
const QString deviceTokenSample = u"AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde"_s;

struct DeviceTokenRow
{
    const char *name;
    QString text;
    std::optional<QString> expected;
};

class DeviceTokenForm : public testing::TestWithParam<DeviceTokenRow>
{
};

TEST_P(DeviceTokenForm, NormalizesOrRefuses)
{
    EXPECT_EQ(DeviceToken::normalized(GetParam().text), GetParam().expected);
}

// The rows with a wrong character first cut the sample to 42, or replace one character in the
// middle, so the length stays 43 and the character is the sole reason for refusal. Only "fortyTwo"
// and "fortyFour" test a wrong length on nonempty text.
INSTANTIATE_TEST_SUITE_P(
    Texts, DeviceTokenForm,
    testing::Values(
        DeviceTokenRow{"exact", deviceTokenSample, deviceTokenSample},
        DeviceTokenRow{"trailingLineBreak", deviceTokenSample + u"\r\n"_s, deviceTokenSample},
        DeviceTokenRow{"surroundingSpaces", u" \t"_s + deviceTokenSample + u"  "_s,
                       deviceTokenSample},
        DeviceTokenRow{"fortyTwo", deviceTokenSample.left(42), std::nullopt},
        DeviceTokenRow{"fortyFour", deviceTokenSample + u"a"_s, std::nullopt},
        DeviceTokenRow{"padding", deviceTokenSample.left(42) + u"="_s, std::nullopt},
        DeviceTokenRow{"plus", deviceTokenSample.left(42) + u"+"_s, std::nullopt},
        DeviceTokenRow{"slash", deviceTokenSample.left(42) + u"/"_s, std::nullopt},
        DeviceTokenRow{"umlaut", deviceTokenSample.left(42) + u"ä"_s, std::nullopt},
        DeviceTokenRow{"innerSpace", deviceTokenSample.left(21) + u" "_s
                           + deviceTokenSample.mid(22), std::nullopt},
        DeviceTokenRow{"empty", QString(), std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
