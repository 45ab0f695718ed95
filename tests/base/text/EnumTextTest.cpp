/*
 * Checks the mapping between enum values and their texts: the open form keeps a text the table
 * lacks, the closed form gives nullopt for it. Matching is exact, including case.
 */
#include "base/text/EnumText.h"

#include <gtest/gtest.h>

namespace {

enum class Colour { Red, Green };

class OpenColour : public OpenEnum<OpenColour, Colour>
{
public:
    using OpenEnum::OpenEnum;
};

} // namespace

// Stands outside the unnamed namespace because a specialisation must be declared in a namespace
// enclosing its template, and before the tests that need the table.
template <>
struct EnumTexts<Colour>
{
    static constexpr std::pair<Colour, const char *> table[] = {
        {Colour::Red, "red"}, {Colour::Green, "green"}};
};

TEST(OpenEnum, KeepsUnknownTextsAndWritesThemBack)
{
    const auto known = OpenColour::fromRawValue(QStringLiteral("green"));
    EXPECT_TRUE(known.isRecognized());
    EXPECT_EQ(known, Colour::Green);

    const auto unknown = OpenColour::fromRawValue(QStringLiteral("Mauve"));
    EXPECT_FALSE(unknown.isRecognized());
    EXPECT_EQ(unknown.rawValue(), QStringLiteral("Mauve"));
    EXPECT_FALSE(unknown == OpenColour::fromRawValue(QStringLiteral("mauve")));
    EXPECT_TRUE(unknown == OpenColour::fromRawValue(QStringLiteral("Mauve")));
}

TEST(ClosedEnum, GivesNoValueForUnknownText)
{
    EXPECT_EQ(enumFromRawValue<Colour>(u"red"), Colour::Red);
    EXPECT_EQ(enumFromRawValue<Colour>(u"Red"), std::nullopt);
}
