/*
 * Checks that a wheel turn over an unfocused input field scrolls the page around it, while a
 * focused field takes the turn as a change of its value. FieldWheelGuard works as an event filter
 * on the whole application, so the test installs it there and sends the wheel event through the
 * application's own delivery. Each row supplies one kind of field with a way to read its value,
 * and WheelGuardPage puts that field into a scrollable window.
 */
#include "features/shared/forms/FieldWheelGuard.h"

#include "support/TestSupport.h"

#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct WheelGuardField
{
    const char *name;
    // Makes the field inside the running test, because the rows themselves are built outside it;
    // the page's content widget then owns the result.
    std::function<QWidget *()> make;
    std::function<QString(const QWidget &)> value;
};

// GoogleTest finds this overload by argument lookup and prints the name instead of the raw bytes
// of the row.
void PrintTo(const WheelGuardField &row, std::ostream *out)
{
    *out << row.name;
}

/** A page taller than its scroll area with the field at its top. */
class WheelGuardPage
{
public:
    explicit WheelGuardPage(QWidget *field)
        : field(field)
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(field);
        layout->addStretch();
        // Ten times the height of the 200 px area, so there is room to scroll.
        content->setMinimumHeight(2000);
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(300, 200);
        area.show();
        // Lets the pending show and layout events run, so the scroll bar has its range before the
        // wheel turns.
        QApplication::processEvents();
        // Shown alone, the window hands the field its focus.
        field->clearFocus();
    }

    /** A wheel turn as the window system delivers it, so Qt hands it on to the parents when ignored. */
    void turnWheelDown()
    {
        const QPointF position = QRectF(field->rect()).center();
        // An angle delta of -120 is one notch of a common wheel, turned down.
        QWheelEvent wheel(position, field->mapToGlobal(position), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // notify is called directly because sendEvent would clear the spontaneous flag set above.
        qApp->notify(field, &wheel);
    }

    int scrolled() const { return area.verticalScrollBar()->value(); }

    QScrollArea area;
    QWidget *field;
};

class FieldWheelGuardTest : public testing::TestWithParam<WheelGuardField>
{
};

TEST_P(FieldWheelGuardTest, UnfocusedFieldLetsThePageScrollAndAFocusedOneTakesTheWheel)
{
    FieldWheelGuard guard;
    // Installed before the field exists, so the filter also sees the events of its first show. The
    // guard is declared before the page and so outlives it.
    qApp->installEventFilter(&guard);
    const WheelGuardField &row = GetParam();
    WheelGuardPage page(row.make());
    QWidget &field = *page.field;
    const QString before = row.value(field);
    // StrongFocus accepts Tab and click but not the wheel, so turning over the field cannot focus
    // it first.
    EXPECT_EQ(field.focusPolicy(), Qt::StrongFocus);
    ASSERT_FALSE(field.hasFocus());

    page.turnWheelDown();
    EXPECT_EQ(row.value(field), before);
    EXPECT_GT(page.scrolled(), 0);

    // Back to the top, so that a final position of 0 shows that the second turn did not scroll.
    page.area.verticalScrollBar()->setValue(0);
    // A widget has focus only while its window is active.
    QApplication::setActiveWindow(&page.area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page.area));
    field.setFocus();
    ASSERT_TRUE(field.hasFocus());
    page.turnWheelDown();
    EXPECT_NE(row.value(field), before);
    EXPECT_EQ(page.scrolled(), 0);
}

// Each field starts where one notch down can change it: the combo box on the first of two entries,
// the spin box at 5 above its minimum of 0. The last argument turns the names into test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldWheelGuardTest,
    testing::Values(
        WheelGuardField{"ComboBox",
                        [] {
                            auto *combo = new QComboBox;
                            combo->addItems({u"Eigener Kunde (Vorschlag)"_s, u"Zur\u00fcckstellen"_s});
                            return combo;
                        },
                        [](const QWidget &field) { return static_cast<const QComboBox &>(field).currentText(); }},
        WheelGuardField{"SpinBox",
                        [] {
                            auto *spin = new QSpinBox;
                            spin->setValue(5);
                            return spin;
                        },
                        [](const QWidget &field) { return static_cast<const QSpinBox &>(field).text(); }},
        WheelGuardField{"DateEdit", [] { return new QDateEdit(QDate(2024, 5, 4)); },
                        [](const QWidget &field) { return static_cast<const QDateEdit &>(field).text(); }}),
    [](const testing::TestParamInfo<WheelGuardField> &row) { return std::string(row.param.name); });

} // namespace
