// The real window driven by keys alone, as a screen reader user drives it: where the focus is
// after a card opens and after a save, the way from the search into the results, and what is
// read out on its own.
#include "FlowWindow.h"

#include "app/MainWindow.h"
#include "features/clients/ClientDetailView.h"
#include "features/clients/ClientListView.h"
#include "features/lists/ListScreenView.h"
#include "features/pets/PetCardModel.h"
#include "features/pets/PetDetailView.h"
#include "features/pets/PetListView.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/forms/DateField.h"
#include "features/shared/forms/FormSheet.h"
#include "features/shared/widgets/Accessibility.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/visits/VisitDetailView.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <functional>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

QString nameOf(const QWidget *widget)
{
    QAccessibleInterface *face = widget ? QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget)) : nullptr;
    return face ? face->text(QAccessible::Name) : u"(keine Fokus)"_s;
}

/** What was read out on its own: the widget's name at the time, and how. */
struct Announcement
{
    QString name;
    QAccessible::Event event;
};

class KeyboardFlowTest : public testing::Test
{
protected:
    KeyboardFlowTest()
    {
        Accessibility::listen([this](QWidget &widget, QAccessible::Event event) {
            announced.append({nameOf(&widget), event});
        });
    }
    ~KeyboardFlowTest() override { Accessibility::listen({}); }

    /** Waits until the focus is on a control of this name under a T; says where it is else. */
    template <typename T>
    bool focusOn(const QString &name)
    {
        const bool there = FlowWindow::waitFor(
            [&] {
                // A sheet that went leaves the window active on a desktop; the test screen needs telling.
                if (!QApplication::activeWindow())
                    flow.window().activateWindow();
                QWidget *focused = QApplication::focusWidget();
                return focused && focused->isVisible() && nameOf(focused) == name
                       && (std::is_same_v<T, QWidget> || ancestor<T>(focused));
            },
            10'000);
        if (!there) {
            const QWidget *kept = flow.window().focusWidget();
            ADD_FAILURE() << "the focus is on " << nameOf(QApplication::focusWidget()).toStdString() << ", not on "
                          << name.toStdString() << "; the window keeps "
                          << (kept ? kept->metaObject()->className() : "nothing") << ' ' << nameOf(kept).toStdString()
                          << (flow.window().isActiveWindow() ? ", active" : ", inactive") << "; active: "
                          << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")
                          << ' ' << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "");
        }
        return there;
    }

    template <typename T>
    static T *ancestor(QWidget *widget)
    {
        for (; widget; widget = widget->parentWidget())
            if (auto *found = qobject_cast<T *>(widget))
                return found;
        return nullptr;
    }

    /** Opens the first record's card beside the list of the section. */
    bool openFirstCard(SidebarSection section)
    {
        if (!flow.goTo(section))
            return false;
        auto *list = flow.page<ListScreenView>();
        if (!list || !FlowWindow::waitFor([&] { return FlowWindow::firstRecord(*list->list()).isValid(); }))
            return false;
        FlowWindow::clickRow(*list->list(), FlowWindow::firstRecord(*list->list()).row());
        return FlowWindow::waitFor([] {
            auto *card = FlowWindow::shownOf<CardDetailView>();
            return card && card->editButton()->isEnabled();
        });
    }

    /** Waits for the shown row of the card that `matches`. */
    static CardLinkRow *linkRow(const std::function<QWidget *()> &card,
                                const std::function<bool(const CardLinkRow &)> &matches)
    {
        CardLinkRow *found = nullptr;
        FlowWindow::waitFor([&] {
            if (QWidget *shown = card())
                for (CardLinkRow *row : shown->findChildren<CardLinkRow *>())
                    if (row->isVisible() && matches(*row))
                        found = row;
            return found != nullptr;
        });
        return found;
    }

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    FlowWindow flow;
    QList<Announcement> announced;
};

TEST_F(KeyboardFlowTest, ACardOpenedFromARowTakesTheFocusAndASavedVisitGivesItBack)
{
    flow.addClientWithDog(u"Anna Berger"_s, u"Bello"_s);
    ASSERT_TRUE(openFirstCard(SidebarSection::Clients));

    // The pet's row of the client card, by Return: the pet card takes the focus.
    CardLinkRow *petRow = linkRow([] { return FlowWindow::shownOf<ClientDetailView>(); },
                                  [](const CardLinkRow &row) { return row.accessibleName() == u"Tier Bello öffnen"_s; });
    ASSERT_NE(petRow, nullptr);
    petRow->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(FlowWindow::waitFor([] { return FlowWindow::shownOf<PetDetailView>(); }));
    ASSERT_TRUE(focusOn<PetDetailView>(u"Zuordnen"_s));

    // A new visit from the pet card: after the save the focus is on the button that opened it.
    QAbstractButton *addVisit = FlowWindow::button(PetCardModel::addVisitTitle());
    ASSERT_NE(addVisit, nullptr);
    addVisit->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_TRUE(FlowWindow::waitFor([] { return FlowWindow::shownOf<FormSheet>(); }));
    ASSERT_TRUE(FlowWindow::type(u"Betrag (€)"_s, u"45"_s));
    ASSERT_TRUE(FlowWindow::saveSheet());
    ASSERT_TRUE(focusOn<PetDetailView>(PetCardModel::addVisitTitle()));

    // Its row, named by its day, opens the visit card; "Bearbeiten" and a save leave the focus there.
    CardLinkRow *visitRow = linkRow([] { return FlowWindow::shownOf<PetDetailView>(); },
                                    [](const CardLinkRow &row) { return row.route().kind() == DetailRoute::Kind::Visit; });
    ASSERT_NE(visitRow, nullptr);
    EXPECT_TRUE(visitRow->accessibleName().startsWith(u"Besuch "_s) && visitRow->accessibleName().endsWith(u" öffnen"_s))
        << visitRow->accessibleName().toStdString();
    visitRow->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(FlowWindow::waitFor([] { return FlowWindow::shownOf<VisitDetailView>(); }));
    auto *visitCard = FlowWindow::shownOf<VisitDetailView>();
    // Its first control has the focus, the next by Tab is "Bearbeiten".
    ASSERT_TRUE(focusOn<VisitDetailView>(u"Zuordnen"_s));
    press(Qt::Key_Tab);
    ASSERT_TRUE(focusOn<VisitDetailView>(nameOf(visitCard->editButton())));
    press(Qt::Key_Return);
    ASSERT_TRUE(FlowWindow::waitFor([] { return FlowWindow::shownOf<FormSheet>(); }));
    ASSERT_TRUE(FlowWindow::type(u"Betrag (€)"_s, u"50"_s));
    ASSERT_TRUE(FlowWindow::saveSheet());
    EXPECT_TRUE(focusOn<VisitDetailView>(nameOf(visitCard->editButton())));
}

TEST_F(KeyboardFlowTest, TheSearchCountIsReadOutAndDownGoesIntoTheResults)
{
    flow.addClientWithDog(u"Anna Berger"_s, u"Bello"_s);
    flow.addClientWithDog(u"Bernd Kurz"_s, u"Rex"_s);
    ASSERT_TRUE(flow.goTo(SidebarSection::Clients));
    auto *clients = flow.page<ClientListView>();
    ASSERT_NE(clients, nullptr);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return clients->model().resultCount() == 2; }));

    QTest::keyClick(&flow.window(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(clients->searchField()->hasFocus());
    announced.clear();
    QTest::keyClicks(clients->searchField(), u"Anna"_s);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return clients->model().resultCount() == 1; }));
    EXPECT_TRUE(FlowWindow::waitFor([&] {
        return std::ranges::any_of(announced, [](const Announcement &said) {
            return said.name == u"1 Kunde"_s && said.event == QAccessible::NameChanged;
        });
    }));

    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return}) {
        clients->searchField()->setFocus(Qt::ShortcutFocusReason);
        press(key);
        EXPECT_TRUE(clients->list()->hasFocus()) << key;
        EXPECT_TRUE(clients->list()->currentIndex().isValid()) << key;
    }
}

TEST_F(KeyboardFlowTest, ADateWarningIsReadOutAsAnAlert)
{
    flow.addClientWithDog(u"Anna Berger"_s, u"Bello"_s);
    ASSERT_TRUE(openFirstCard(SidebarSection::Pets));
    ASSERT_TRUE(FlowWindow::clickButton(PetCardModel::addVisitTitle()));
    DateField *date = nullptr;
    FormSheet *sheet = nullptr;
    ASSERT_TRUE(FlowWindow::waitFor([&] {
        sheet = FlowWindow::shownOf<FormSheet>();
        return sheet && (date = sheet->findChild<DateField *>());
    }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    announced.clear();
    date->lineEdit()->setFocus();
    ASSERT_TRUE(FlowWindow::waitFor([&] { return date->lineEdit()->hasFocus(); }));
    date->lineEdit()->selectAll();
    QTest::keyClicks(date->lineEdit(), u"31.02."_s);
    QTest::keyClick(date->lineEdit(), Qt::Key_Tab);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return !date->problem().isEmpty(); }));
    EXPECT_TRUE(std::ranges::any_of(announced, [&](const Announcement &said) {
        return said.event == QAccessible::Alert && said.name == date->problem();
    })) << date->problem().toStdString();
    // The refused text changed nothing: Esc closes at once.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(FlowWindow::waitFor([] { return !FlowWindow::shownOf<FormSheet>(); }));
}

} // namespace
