/*
 * Checks the colour picker through its buttons: a click changes the selection and announces it,
 * while a selection set by code is shown silently. The chosen colour is read back as a value, as a
 * name and from the state of the swatches, which must agree.
 */
#include "features/organisation/tags/ColorChoice.h"
#include "features/organisation/tags/ColorSwatchButton.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lists the accessible names in button order; a chosen swatch would carry the ending ",
// ausgewählt".
QStringList colorChoiceNames(const ColorChoice &choice)
{
    QStringList names;
    for (const QAbstractButton *button : choice.colorButtons())
        names.append(button->accessibleName());
    return names;
}

TEST(ColorChoice, OffersThePaletteAndNamesTheChosenColour)
{
    ColorChoice choice(false);
    // Without the option there is no button for "no colour", yet the choice still starts empty.
    EXPECT_EQ(choice.noColorButton(), nullptr);
    EXPECT_EQ(choice.selectionName(), u"Keine"_s);
    EXPECT_EQ(colorChoiceNames(choice),
              (QStringList{u"Rot"_s, u"Orange"_s, u"Gelb"_s, u"Grün"_s, u"Türkis"_s, u"Blau"_s,
                           u"Violett"_s, u"Grau"_s}));

    QSignalSpy picked(&choice, &ColorChoice::selectionChanged);
    // Index 4 is the fifth name in the list above, "Türkis", which is the value Teal.
    QTest::mouseClick(choice.colorButtons().at(4), Qt::LeftButton);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(choice.selection(), TagColor(TagColorValue::Teal));
    EXPECT_EQ(choice.selectionName(), u"Türkis"_s);
    EXPECT_EQ(choice.colorButtons().at(4)->accessibleName(), u"Türkis, ausgewählt"_s);
    EXPECT_TRUE(static_cast<ColorSwatchButton *>(choice.colorButtons().at(4))->isSelected());

    // Shown from the model, not picked by the user: nothing is announced.
    choice.setSelection(TagColorValue::Red);
    // Still 1 from the click. A signal here would make a form take its own refresh for an edit.
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(choice.colorButtons().at(4)->accessibleName(), u"Türkis"_s);
    EXPECT_EQ(choice.colorButtons().at(0)->accessibleName(), u"Rot, ausgewählt"_s);
}

TEST(ColorChoice, AnOptionalColourMayBeCleared)
{
    ColorChoice choice(true);
    choice.setSelection(TagColorValue::Blue);
    ASSERT_NE(choice.noColorButton(), nullptr);
    EXPECT_EQ(choice.noColorButton()->toolTip(), u"Keine Farbe"_s);
    QSignalSpy picked(&choice, &ColorChoice::selectionChanged);
    QTest::mouseClick(choice.noColorButton(), Qt::LeftButton);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(choice.selection(), std::nullopt);
    EXPECT_EQ(choice.selectionName(), u"Keine"_s);
    // Clearing must also take the mark off the blue swatch set before.
    for (const QAbstractButton *swatch : choice.colorButtons())
        EXPECT_FALSE(static_cast<const ColorSwatchButton *>(swatch)->isSelected());
}

// An unknown raw value is kept and named, not dropped, although no swatch stands for it. Choosing
// a known colour then empties the extra text.
TEST(ColorChoice, AColourOfANewerVersionStaysChosenAndNamed)
{
    ColorChoice choice(false);
    choice.setSelection(TagColor::fromRawValue(u"magenta"_s));
    EXPECT_EQ(choice.unknownColorText(), u"(magenta)"_s);
    EXPECT_EQ(choice.selectionName(), u"Unbekannte Farbe (magenta)"_s);
    for (const QAbstractButton *swatch : choice.colorButtons())
        EXPECT_FALSE(static_cast<const ColorSwatchButton *>(swatch)->isSelected());
    choice.setSelection(TagColorValue::Gray);
    EXPECT_EQ(choice.unknownColorText(), QString());
}

} // namespace
