/*
 * Drives the settings section inside a real main split view: which cards the overview shows, how
 * pages stack above it, and how summaries follow choices. Each test opens a development store
 * first and then builds a fresh view with show, with or without an updater. Pages are opened
 * through cards, by title or by pushing one directly, and looked up again by title. The overview
 * stays at the bottom of the stack, at index 0, with its cards still readable while a page lies
 * above.
 */
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/SettingsPage.h"
#include "features/organisation/tags/TagManagementView.h"
#include "features/session/AppDependencies.h"
#include "features/settings/AppearanceSettingsView.h"
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"
#include "features/settings/SettingsOverviewModel.h"
#include "features/settings/UpdateSettingsSection.h"
#include "features/settings/UpdateSettingsView.h"
#include "features/shared/update/AppUpdater.h"
#include "platform/UpdateFramework.h"

#include "SessionFixture.h"
#include "features/ViewShots.h"
#include "features/shared/update/FakeUpdateFramework.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SettingsPageTest : public SessionFixture
{
protected:
    void SetUp() override { openSession(); }

    /** The main window's settings section over the session's store, with this updater. */
    std::unique_ptr<MainSplitView> show(AppUpdater *updater = nullptr)
    {
        // The path is only text for display; the store itself was opened in the fixture's folder.
        auto *model = new MainSplitModel(StoreDisplayInfo{StoreEnvironment::Development, u"/tmp/x"_s},
                                         session->state().dependencies(), SidebarSection::Settings,
                                         session.get());
        // Set before the view is built, so the overview knows from the start whether to offer
        // updates.
        model->setUpdater(updater);
        auto view = std::make_unique<MainSplitView>(model, [](const DetailRoute &) {});
        view->resize(1000, 720);
        view->show();
        QApplication::processEvents();
        return view;
    }

    // Holds only while the settings are the section shown. For another main column the cast gives
    // null, and there is no check here.
    static SettingsPage &settingsOf(const MainSplitView &view)
    {
        return *qobject_cast<SettingsPage *>(view.mainColumn());
    }

    // Looks only below the overview at index 0, so cards on pages above it do not count. The list
    // is compared in order, which checks the sequence of the cards as well.
    static QStringList cardTitles(const SettingsPage &settings)
    {
        QStringList titles;
        for (const SettingsCard *card : settings.widget(0)->findChildren<SettingsCard *>())
            titles.append(card->label().title());
        return titles;
    }
};

TEST_F(SettingsPageTest, ALocalStoreShowsItsCardsAndTheUpdateCardOnlyWithAChannel)
{
    AppUpdater withoutChannel(std::make_unique<UpdateFramework>(), true);
    // Declared before the views that use them, so both updaters outlive every view in this test.
    AppUpdater withChannel(std::make_unique<FakeFramework>(UpdateChannel::Test, false), true);
    const QStringList local{u"Organisation"_s, u"Texteingabe"_s, u"Darstellung"_s,
                            u"Daten & Import"_s, u"App & Diagnose"_s};
    const QStringList updates{u"Organisation"_s, u"Texteingabe"_s, u"Darstellung"_s,
                              u"Aktualisierungen"_s, u"Daten & Import"_s, u"App & Diagnose"_s};
    // No updater and an updater without a channel must look the same, with five cards. A channel
    // adds "Aktualisierungen" as the fourth of six.
    const std::pair<AppUpdater *, QStringList> cases[] = {
        {nullptr, local}, {&withoutChannel, local}, {&withChannel, updates}};
    for (const auto &[updater, titles] : cases) {
        const auto view = show(updater);
        SettingsPage &settings = settingsOf(*view);
        EXPECT_EQ(cardTitles(settings), titles);
        // Without a server the first group only says where the data stay.
        const QStringList texts = [&] {
            QStringList all;
            for (const QLabel *label : settings.widget(0)->findChildren<QLabel *>())
                all.append(label->text());
            return all;
        }();
        EXPECT_TRUE(texts.contains(SettingsPage::localOnlyText()));
        EXPECT_EQ(settings.entry(u"Mit Salon-Server verbinden"_s), nullptr);
    }

    const auto view = show(&withChannel);
    SettingsPage &settings = settingsOf(*view);
    // The false given to the fake framework shows up here as "nicht eingerichtet", and on the page
    // below as the lock notice.
    EXPECT_EQ(settings.entry(u"Aktualisierungen"_s)->label().summaryText(),
              u"2.0 (200) · Kanal TEST (nur Testversionen) · nicht eingerichtet"_s);
    settings.openPage(u"Aktualisierungen"_s);
    auto *page = qobject_cast<UpdateSettingsView *>(settings.page(u"Aktualisierungen"_s));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->section().lockNotice(), nullptr);
}

TEST_F(SettingsPageTest, PagesStackWithABackBarNamingThePageBelowAndKeysGoBack)
{
    const auto view = show();
    SettingsPage &settings = settingsOf(*view);
    EXPECT_EQ(settings.backButton(), nullptr);
    SettingsCard *card = settings.organisationEntry();
    // Return goes to the focused card, so this also checks that a card can be opened without a
    // mouse.
    card->setFocus();
    QTest::keyClick(card, Qt::Key_Return);
    ASSERT_NE(settings.organisationPage(), nullptr);
    EXPECT_EQ(settings.backButton()->text(), u"Einstellungen"_s);

    settings.push(u"Unterseite"_s, [](QWidget *parent) { return new QLineEdit(parent); });
    // The depth counts the pages above the overview: "Organisation" is 1, "Unterseite" is 2. The
    // back button names the page at the depth below.
    EXPECT_EQ(settings.depth(), 2);
    EXPECT_EQ(settings.backButton()->text(), u"Organisation"_s);
    ASSERT_NE(settings.page(u"Unterseite"_s), nullptr);

    // Each key is paired with the depth expected after it: 2 goes to 1, then to 0, and a further
    // Esc on the overview stays at 0.
    const std::pair<QKeySequence, int> keys[] = {{QKeySequence(Qt::Key_Escape), 1},
                                                 {QKeySequence(Qt::ALT | Qt::Key_Left), 0},
                                                 {QKeySequence(Qt::Key_Escape), 0}};
    // The first Esc goes to a field that has no use for it and so reaches the stack.
    auto *field = qobject_cast<QLineEdit *>(settings.page(u"Unterseite"_s));
    ASSERT_NE(field, nullptr);
    for (const auto &[key, depth] : keys) {
        // The field is used only at depth 2, while its page is on the stack. After the first Esc
        // that page is gone, so the pointer must not be touched and the key goes to the current
        // page.
        QTest::keySequence(settings.depth() == 2 ? static_cast<QWidget *>(field) : settings.currentWidget(),
                           key);
        QApplication::processEvents();
        EXPECT_EQ(settings.depth(), depth);
    }
    EXPECT_EQ(settings.currentIndex(), 0);
    EXPECT_EQ(settings.page(u"Unterseite"_s), nullptr);
    EXPECT_EQ(settings.organisationPage(), nullptr);

    settings.openOrganisation();
    QTest::keySequence(settings.currentWidget(), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    EXPECT_EQ(settings.depth(), 0);

    // A page title with "&" names the page below as written, not as a shortcut letter.
    settings.openPage(u"App & Diagnose"_s);
    settings.push(u"Unterseite"_s, [](QWidget *parent) { return new QLineEdit(parent); });
    // Qt reads a single "&" in a button's text as the mark of a shortcut letter, so it has to be
    // doubled to appear once.
    EXPECT_EQ(settings.backButton()->text(), u"App && Diagnose"_s);
}

TEST_F(SettingsPageTest, TheOverviewSummariesFollowTheChoicesMadeOnThePages)
{
    const auto view = show();
    SettingsPage &settings = settingsOf(*view);
    // The same label is read before and after the choice, so its text has to change in place.
    SettingsCardLabel &appearance = settings.entry(u"Darstellung"_s)->label();
    EXPECT_EQ(appearance.summaryText(), u"Erscheinungsbild: System"_s);
    EXPECT_EQ(settings.entry(u"Organisation"_s)->label().summaryText(),
              u"0 Gruppen · 0 Flags · Farben eingebaut"_s);
    EXPECT_EQ(settings.entry(u"App & Diagnose"_s)->label().summaryText(),
              u"Version "_s + SettingsOverviewModel::appVersion() + u" · Entwicklung"_s);

    settings.openPage(u"Darstellung"_s);
    auto *page = qobject_cast<AppearanceSettingsView *>(settings.page(u"Darstellung"_s));
    ASSERT_NE(page, nullptr);
    // A test host changes nothing on screen.
    qputenv("XCTestBundlePath", "/tmp/host");
    page->segment(AppearanceMode::Dark)->click();
    // The variable holds for the whole process; left set, later tests would run as a test host
    // too.
    qunsetenv("XCTestBundlePath");
    // Read before going back: the summary must follow the click itself, not the return to the
    // overview.
    EXPECT_EQ(appearance.summaryText(), u"Erscheinungsbild: Dunkel"_s);
    settings.back();

    ViewShots::shootLightAndDark([&](const QString &suffix) {
        // Declared before the view, which keeps a pointer to it, so it is destroyed after it. The
        // suffix keeps the pictures of the light and dark look apart.
        AppUpdater updater(std::make_unique<FakeFramework>(), true);
        const auto shown = show(&updater);
        ViewShots::shoot(*shown, u"settings-overview-cards"_s + suffix, false);
    });
}

} // namespace
