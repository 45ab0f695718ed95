/*
 * Types into the hours and minutes parts of a DurationField and checks the three things it derives
 * from them: the preview text, the warning state and the draft. The parameterized test runs one
 * fresh field per row of texts, so no row depends on another. The plain tests cover the way back,
 * from a draft set in code through a click on the clear button to an empty field, and the object
 * and accessible names built from the constructor's two strings.
 */
#include "features/shared/forms/DurationField.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct PreviewRow
{
    QString hours;
    QString minutes;
    QString preview;
    bool warning;
};

class DurationFieldPreview : public testing::TestWithParam<PreviewRow>
{
};

TEST_P(DurationFieldPreview, JudgesWhatWasTyped)
{
    const PreviewRow &row = GetParam();
    DurationField field(u"Tatsächliche Dauer"_s, u"visitDuration"_s);
    // An empty string sends no key at all, so rows with {} leave that part untouched.
    QTest::keyClicks(field.hoursField(), row.hours);
    QTest::keyClicks(field.minutesField(), row.minutes);
    EXPECT_EQ(field.previewText(), row.preview);
    EXPECT_EQ(field.showsWarning(), row.warning);
    // The draft keeps the raw text, blanks and refused input such as "1,5" included; judging it
    // changes the preview but not what was typed.
    EXPECT_EQ(field.draft(), (DurationDraft{row.hours, row.minutes}));
}

// Minutes alone may pass 59, so 90 reads as 1 Std. 30 Min., while 60 beside an hours entry is
// refused. The minutes rule comes before the total: 25 and 60 break both, and the minutes message
// is expected. The total may reach 24 hours but not pass it, so 24 and 0 is accepted and 24 and 1
// is not.
INSTANTIATE_TEST_SUITE_P(
    Texts, DurationFieldPreview,
    testing::Values(PreviewRow{{}, {}, u"unbekannt"_s, false},
                    PreviewRow{u"  "_s, u" "_s, u"unbekannt"_s, false},
                    PreviewRow{u"1"_s, u"30"_s, u"= 1 Std. 30 Min."_s, false},
                    PreviewRow{u"2"_s, {}, u"= 2 Std."_s, false},
                    PreviewRow{{}, u"45"_s, u"= 45 Min."_s, false},
                    PreviewRow{{}, u"90"_s, u"= 1 Std. 30 Min."_s, false},
                    PreviewRow{u" 1 "_s, u" 5"_s, u"= 1 Std. 5 Min."_s, false},
                    PreviewRow{u"00001"_s, {}, u"= 1 Std."_s, false},
                    PreviewRow{u"24"_s, u"0"_s, u"= 24 Std."_s, false},
                    PreviewRow{u"1"_s, u"60"_s, u"Bitte prüfen: Minuten 0–59"_s, true},
                    PreviewRow{u"24"_s, u"1"_s, u"Bitte prüfen: 1 Min. bis 24 Std."_s, true},
                    PreviewRow{u"25"_s, {}, u"Bitte prüfen: 1 Min. bis 24 Std."_s, true},
                    PreviewRow{u"0"_s, u"0"_s, u"Bitte prüfen: 1 Min. bis 24 Std."_s, true},
                    PreviewRow{u"25"_s, u"60"_s, u"Bitte prüfen: Minuten 0–59"_s, true},
                    PreviewRow{{}, u"12345"_s, u"Bitte prüfen: 1 Min. bis 24 Std."_s, true},
                    PreviewRow{u"1,5"_s, {}, u"Bitte prüfen: nur ganze Zahlen"_s, true},
                    PreviewRow{u"1.5"_s, {}, u"Bitte prüfen: nur ganze Zahlen"_s, true}));

TEST(DurationField, ClearEmptiesBothFieldsAndHidesItself)
{
    DurationField field(u"Tatsächliche Dauer"_s, u"visitDuration"_s);
    // A child of a hidden widget is never visible, so without this the first check on the clear
    // button would prove nothing and the later one for visibility would fail.
    field.show();
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_FALSE(field.clearButton()->isEnabled());

    field.setDraft(DurationDraft::fromMinutes(95));
    EXPECT_EQ(field.previewText(), u"= 1 Std. 35 Min."_s);
    EXPECT_TRUE(field.clearButton()->isVisible());
    // Created after setDraft, so it counts the click alone: emptying two parts must send one
    // signal, not two.
    QSignalSpy changes(&field, &DurationField::draftChanged);
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_EQ(field.draft(), DurationDraft{});
    EXPECT_EQ(field.previewText(), u"unbekannt"_s);
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(field.hoursField()->placeholderText(), u"–"_s);
}

TEST(DurationField, NamesItsPartsForAccessibility)
{
    const DurationField field(u"Tatsächliche Dauer"_s, u"visitDuration"_s);
    EXPECT_EQ(field.hoursField()->objectName(), u"visitDurationHours"_s);
    EXPECT_EQ(field.minutesField()->objectName(), u"visitDurationMinutes"_s);
    EXPECT_EQ(field.hoursField()->accessibleName(), u"Tatsächliche Dauer, Stunden"_s);
    EXPECT_EQ(field.minutesField()->accessibleName(), u"Tatsächliche Dauer, Minuten"_s);
    EXPECT_EQ(field.clearButton()->accessibleName(), u"Tatsächliche Dauer leeren"_s);
    EXPECT_EQ(field.clearButton()->toolTip(), u"Dauer leeren (unbekannt)"_s);
    EXPECT_NE(field.findChild<QWidget *>(u"visitDurationPreview"_s), nullptr);
}

} // namespace
