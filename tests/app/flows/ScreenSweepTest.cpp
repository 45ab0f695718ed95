// Every section, card, card window, sheet and form of the real main window, looked at as the user
// sees it: in the usual window and the smallest, light and dark, over an empty store and over the
// store of the 5,000-record export. Each view is checked for what the user would meet: a page
// scrolling sideways, widgets over each other or squeezed, a window outside the screen's free
// area, an empty list without its empty state, a field moved by a warning shown above it; and
// as a screen reader finds it: every control named in words, Tab going down each card and sheet.
#include "ImportFlowSupport.h"

#include "app/MainSplitModel.h"
#include "app/MainWindow.h"
#include "features/clients/ClientListView.h"
#include "features/intake/IntakeListModel.h"
#include "features/intake/IntakeListView.h"
#include "features/lists/ListScreenView.h"
#include "features/pets/PetFactsSectionsModel.h"
#include "features/pets/PetListView.h"
#include "features/shared/navigation/SidebarModel.h"
#include "features/trash/TrashPageModel.h"
#include "features/trash/TrashView.h"
#include "features/visits/VisitListView.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitTableView.h"
#include "features/visits/VisitTableCell.h"
#include "features/visits/VisitTableModel.h"
#include "features/import/ImportPhaseView.h"
#include "features/import/ImportReviewSection.h"
#include "features/import/ImportView.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/settings/AppearanceSettingsView.h"
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"
#include "features/shared/cards/CardDetailView.h"
#include "features/shared/cards/EmptyStateRow.h"
#include "features/shared/forms/DateField.h"
#include "features/shared/forms/FormSheet.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/ElidedLabel.h"
#include "base/time/CalendarDate.h"
#include "domain/visits/VisitDraft.h"
#include "features/session/AppDependencies.h"
#include "repositories/CRMRepository.h"
#include "app/SettingsPage.h"

#include "features/AccessibilityChecks.h"
#include "features/AppearanceRestorer.h"
#include "features/LargerApplicationFont.h"
#include "features/LayoutChecks.h"
#include "features/ViewShots.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

using namespace Qt::StringLiterals;

namespace {

using S = SidebarSection;

/** How the window is looked at: its size and its appearance. */
struct SweepLook
{
    QSize size;
    AppearanceMode mode;
    QString name;
};

/** The sections with a list beside the card, and the trash. */
const S listSections[] = {S::Clients, S::Pets, S::Visits, S::BookingIntake, S::Trash};

bool isEmptyState(const QWidget &widget)
{
    return qobject_cast<const ContentUnavailableView *>(&widget) || qobject_cast<const EmptyStateRow *>(&widget)
           || widget.objectName() == u"trashEmpty"_s;
}

/** The shown empty states under `root`. */
QList<const QWidget *> emptyStates(const QWidget &root)
{
    QList<const QWidget *> found;
    for (const QWidget *child : root.findChildren<QWidget *>()) {
        if (child->isVisible() && isEmptyState(*child))
            found.append(child);
    }
    return found;
}

/**
 * The shown tables under `root` whose columns need sideways scrolling; the visit table only when
 * its status, which a card beside it may leave the last column in view, lies outside.
 */
QStringList sidewaysTables(const QWidget &root)
{
    QStringList found;
    for (const QAbstractItemView *table : root.findChildren<QAbstractItemView *>()) {
        if (!table->isVisible() || !table->horizontalScrollBar()->isVisible())
            continue;
        if (const auto *visits = qobject_cast<const VisitTableView *>(table)) {
            const int status = VisitTableColumns::numberOf(VisitColumn::Status);
            const QHeaderView &header = *visits->header();
            if (header.sectionViewportPosition(status) + header.sectionSize(status) <= visits->viewport()->width())
                continue;
        }
        found.append(u"sideways table: "_s + LayoutChecks::describe(*table));
    }
    return found;
}

/**
 * The import page scrolling past its content: below its last shown section more blank than the
 * page's margin and the gap before its closing stretch. Empty when it ends with its content.
 */
QStringList blankPageEnds(const QWidget &window)
{
    QStringList found;
    for (const ImportView *page : window.findChildren<ImportView *>()) {
        if (!page->isVisible() || !page->widget() || page->widget()->height() <= page->viewport()->height())
            continue;
        const QWidget &column = *page->widget();
        int end = 0;
        for (const QWidget *child : column.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && !child->isWindow())
                end = std::max(end, child->geometry().bottom() + 1);
        }
        const auto *layout = qobject_cast<const QBoxLayout *>(column.layout());
        const int margin = layout ? layout->contentsMargins().bottom() + layout->spacing() : 0;
        if (column.height() - end > margin)
            found.append(u"import page: "_s + QString::number(column.height() - end) + u" px blank below its end"_s);
    }
    return found;
}

/** What the user would meet in the window: each fault named. */
QStringList windowFaults(const QWidget &window, bool wholeScreen)
{
    QStringList found = LayoutChecks::sidewaysScrolling(window);
    // At the smallest size a table may scroll sideways; on a laptop's screen it fits.
    if (wholeScreen)
        found += sidewaysTables(window);
    if (const QString outside = LayoutChecks::outsideScreen(window); !outside.isEmpty())
        found.append(outside);
    for (const QScrollArea *page : window.findChildren<QScrollArea *>()) {
        if (page->isVisible() && page->widget())
            found += LayoutChecks::pageFaults(*page);
    }
    found += blankPageEnds(window);
    for (const QWidget *empty : emptyStates(window)) {
        if (!LayoutChecks::seen(*empty))
            found.append(u"covered: "_s + LayoutChecks::describe(*empty));
    }
    return found;
}

/** Where each field and button of the sheet lies now, by its place in the sheet's widget tree. */
QList<QPoint> clickablePlaces(const QWidget &sheet)
{
    QList<QPoint> places;
    for (const QWidget *child : sheet.findChildren<QWidget *>()) {
        const bool clickable = qobject_cast<const QLineEdit *>(child) || qobject_cast<const QAbstractButton *>(child)
                               || qobject_cast<const QPlainTextEdit *>(child)
                               || qobject_cast<const QTextEdit *>(child);
        if (clickable && child->isVisible())
            places.append(child->mapTo(&sheet, QPoint(0, 0)));
    }
    return places;
}


/** The first section of the scrolling page whose lower edge lies in its viewport. */
const QWidget *firstShownSection(const QScrollArea &page)
{
    const int top = page.verticalScrollBar()->value();
    for (const QWidget *section : page.widget()->findChildren<FormSection *>(Qt::FindDirectChildrenOnly))
        if (section->isVisible() && section->geometry().bottom() >= top)
            return section;
    return nullptr;
}

/** What a visit cell of the text columns shows cut, as "column: text"; empty when all is whole. */
QStringList cutCells(const VisitTableView &table)
{
    QStringList found;
    const QFont &font = table.font();
    const QFontMetrics regular(font);
    const QFontMetrics names(TextStyle::font(font, TextStyle::Body, QFont::Medium));
    const int symbol = regular.ascent() + VisitTableCell::symbolGap;
    const int bottom = table.viewport()->height();
    for (QModelIndex row = table.indexAt(QPoint(4, 4)); row.isValid() && table.visualRect(row).top() < bottom;
         row = table.indexBelow(row)) {
        const VisitRowContent *content = VisitTableModel::contentOf(row);
        if (!content)
            continue;
        for (const VisitColumn column : {VisitColumn::Pet, VisitColumn::Owner, VisitColumn::Service,
                                         VisitColumn::Payment, VisitColumn::Status}) {
            const int number = VisitTableColumns::numberOf(column);
            if (table.header()->isSectionHidden(number))
                continue;
            const QRect inner = VisitTableCell::contentRect(table.visualRect(row.siblingAtColumn(number)), number);
            int needed = 0;
            QString text;
            switch (column) {
            case VisitColumn::Pet:
                text = content->petName + content->petBreed.value_or(QString());
                needed = names.horizontalAdvance(content->petName)
                         + regular.horizontalAdvance(content->petBreed.value_or(QString())) + symbol;
                break;
            case VisitColumn::Status:
                text = content->status;
                needed = regular.horizontalAdvance(text) + symbol;
                break;
            default:
                text = content->columnText(number);
                needed = regular.horizontalAdvance(text);
                break;
            }
            if (needed > inner.width() + 1)
                found.append(VisitTableColumns::at(number).title + u": "_s + text);
        }
    }
    return found;
}

class ScreenSweepTest : public ImportFlowBase
{
protected:
    void SetUp() override
    {
        // The flow tests run on a screen of a salon's laptop.
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1280, 800));
        // The whole screen, less the window's frame.
        const QWidget &window = flow.window();
        const QSize whole = QGuiApplication::primaryScreen()->availableGeometry().size()
                            - (window.frameGeometry().size() - window.size());
        looks = {{whole, AppearanceMode::Light, u"1280-hell"_s},
                 {whole, AppearanceMode::Dark, u"1280-dunkel"_s},
                 {smallest(), AppearanceMode::Light, u"klein-hell"_s},
                 {smallest(), AppearanceMode::Dark, u"klein-dunkel"_s}};
    }

    QSize smallest() const { return flow.window().minimumSize().expandedTo(flow.window().minimumSizeHint()); }

    void setLook(const SweepLook &look)
    {
        auto *appearance = flow.openSettings<AppearanceSettingsView>(AppearanceSettingsView::navigationTitle());
        ASSERT_NE(appearance, nullptr);
        FlowWindow::click(appearance->segment(look.mode));
        const bool dark = look.mode == AppearanceMode::Dark;
        ASSERT_TRUE(FlowWindow::waitFor(
            [&] { return (flow.window().palette().color(QPalette::Window).lightness() < 128) == dark; }));
        flow.window().move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        flow.window().resize(look.size);
        ASSERT_TRUE(FlowWindow::waitFor([&] { return flow.window().size() == look.size; }));
    }

    /** Checks the window once its layouts have settled, and pictures it. */
    void check(QWidget &window, const QString &where)
    {
        // Layouts and reads arrive over a few turns of the event loop; faults that stay are real.
        QStringList faults;
        // At a larger font a table's columns may need sideways scrolling; their texts stay whole.
        const bool wholeScreen = flow.window().width() >= 1200 && !labelsWhole;
        const auto shortens = [](const QLabel &label) { return qobject_cast<const ElidedLabel *>(&label) != nullptr; };
        FlowWindow::waitFor(
            [&] {
                faults = windowFaults(window, wholeScreen);
                if (labelsWhole)
                    faults += LayoutChecks::cutOrCovered(window, shortens) + LayoutChecks::narrowed(window);
                return faults.isEmpty();
            },
            3'000);
        for (const QString &fault : std::as_const(faults))
            found.append(where + u": "_s + fault);
        checkNames(window, where);
        ViewShots::shoot(window, u"sweep-"_s + where, false);
    }

    /** Each control's name, reported once where it is first met. */
    void checkNames(const QWidget &window, const QString &where)
    {
        for (const QString &fault : AccessibilityChecks::namingFaults(window)) {
            if (!namingFaults.contains(fault)) {
                namingFaults.insert(fault);
                found.append(where + u": "_s + fault);
            }
        }
    }

    /** Tab from the first control under `root` goes down the screen in each column. */
    void checkTabChain(QWidget &root, const QString &where)
    {
        // The topmost control, the leftmost of those.
        QWidget *first = nullptr;
        const auto place = [&root](const QWidget *widget) {
            const QPoint at = widget->mapTo(&root, QPoint(0, 0));
            return std::pair{at.y(), at.x()};
        };
        for (QWidget *widget : root.findChildren<QWidget *>())
            if (AccessibilityChecks::reachable(*widget) && (!first || place(widget) < place(first)))
                first = widget;
        if (!first)
            return;
        const QStringList faults = AccessibilityChecks::tabChainFaults(
            root, *first, [](QWidget *focused) { QTest::keyClick(focused, Qt::Key_Tab); });
        for (const QString &fault : faults)
            found.append(where + u": "_s + fault);
    }

    /** The section's empty state is seen while it lists nothing. */
    void checkEmptyState(const QString &where)
    {
        const bool seen = FlowWindow::waitFor(
            [&] {
                for (const QWidget *empty : emptyStates(flow.window()))
                    if (LayoutChecks::seen(*empty))
                        return true;
                return false;
            },
            10'000);
        if (!seen)
            found.append(where + u": no empty state seen"_s);
    }

    /** The record count the section's list shows, or -1 where it has none. */
    int recordCount() const
    {
        if (auto *clients = flow.page<ClientListView>())
            return clients->model().resultCount();
        if (auto *pets = flow.page<PetListView>())
            return pets->model().resultCount();
        if (auto *visits = flow.page<VisitListView>())
            return visits->model().resultCount();
        if (auto *trash = flow.page<TrashView>())
            return int(trash->model().rows().size());
        if (auto *intake = flow.page<IntakeListView>())
            return int(std::distance(intake->model().rows().begin(), intake->model().rows().end()));
        return -1;
    }

    /** The rows of the section's list, a table for the visits. */
    QAbstractItemView *recordRows() const
    {
        if (auto *visits = flow.page<VisitListView>())
            return visits->table();
        auto *list = flow.page<ListScreenView>();
        return list ? list->list() : nullptr;
    }

    /** Each date field of the sheet shows its warning once; nothing the user clicks moves. */
    void showWarnings(QWidget &sheet, const QString &where)
    {
        for (DateField *date : sheet.findChildren<DateField *>()) {
            if (!date->isVisible())
                continue;
            const QList<QPoint> before = clickablePlaces(sheet);
            date->lineEdit()->setFocus();
            date->lineEdit()->selectAll();
            QTest::keyClicks(date->lineEdit(), u"31.02."_s);
            QTest::keyClick(date->lineEdit(), Qt::Key_Tab);
            if (!FlowWindow::waitFor([&] { return !date->problem().isEmpty(); }, 10'000)) {
                found.append(where + u": the date's warning never showed"_s);
                continue;
            }
            check(sheet, where + u"-warnung"_s);
            if (clickablePlaces(sheet) != before)
                found.append(where + u": the date's warning moved the fields"_s);
        }
    }

    /** Opens a sheet by `open`, checks it with its warnings, and closes it with Esc. */
    void checkSheet(const std::function<void()> &open, const QString &where)
    {
        open();
        QDialog *sheet = nullptr;
        if (!FlowWindow::waitFor([&] { return (sheet = FlowWindow::shownOf<QDialog>()) != nullptr; }, 20'000)) {
            found.append(where + u": the sheet did not open"_s);
            return;
        }
        check(*sheet, where);
        showWarnings(*sheet, where);
        // Last: the walk scrolls the sheet, which the warnings' places are measured against.
        checkTabChain(*sheet, where);
        QTest::keyClick(sheet, Qt::Key_Escape);
        const QString discard = u"Änderungen verwerfen?"_s;
        FlowWindow::waitFor([&] { return !FlowWindow::shownOf<QDialog>() || FlowWindow::question(discard); });
        if (FlowWindow::question(discard)) {
            EXPECT_TRUE(FlowWindow::answer(discard, u"Verwerfen"_s));
        }
        EXPECT_TRUE(FlowWindow::waitFor([] { return !FlowWindow::shownOf<QDialog>(); })) << where.toStdString();
    }

    static QAbstractButton *cardButton(const QWidget &card, const QString &text)
    {
        for (QAbstractButton *button : card.findChildren<QAbstractButton *>())
            if (button->isVisible() && button->text() == text)
                return button;
        return nullptr;
    }

    /** The first record's card beside the list, its window, its edit form and its other sheets. */
    void checkCard(S section, const QString &look)
    {
        QAbstractItemView *rows = recordRows();
        if (!rows) {
            found.append(look + u": no list in "_s + section.rawValue());
            return;
        }
        const QModelIndex first = FlowWindow::firstRecord(*rows);
        rows->scrollTo(first);
        FlowWindow::click(rows->viewport(), rows->visualRect(first).center());
        CardDetailView *card = nullptr;
        if (!FlowWindow::waitFor([&] {
                card = FlowWindow::shownOf<CardDetailView>();
                return card && card->editButton()->isEnabled();
            })) {
            found.append(look + u": no card opened in "_s + section.rawValue());
            return;
        }
        const QString where = look + u"-karte-"_s + section.rawValue();
        check(flow.window(), where);
        checkTabChain(*card, where);
        checkSheet([card] { FlowWindow::click(card->editButton()); }, where + u"-bearbeiten"_s);
        if (section == S::Pets) {
            QAbstractButton *record = cardButton(*card, u"Wert erfassen"_s);
            QAbstractButton *history = cardButton(*card, u"Verlauf"_s);
            if (!record || !history) {
                found.append(where + u": no \"Wert erfassen\" or \"Verlauf\""_s);
                return;
            }
            for (const auto &[title, sheet] : PetFactsSectionsModel::recordChoices()) {
                const QString entry = title;
                checkSheet(
                    [record, entry] {
                        FlowWindow::click(record);
                        EXPECT_TRUE(FlowWindow::pick(entry));
                    },
                    where + u"-wert-"_s + entry);
            }
            // Only a pet with facts has a history to show.
            if (history->isEnabled())
                checkSheet([history] { FlowWindow::click(history); }, where + u"-verlauf"_s);
        }
        if (section == S::Clients) {
            if (QAbstractButton *add = cardButton(*card, u"Abschnitt hinzufügen"_s))
                checkSheet([add] { FlowWindow::click(add); }, where + u"-abschnitt"_s);
            else
                found.append(where + u": no \"Abschnitt hinzufügen\""_s);
        }
        // The same card in a window of its own, from its row's menu.
        FlowWindow::openRowMenu(*rows);
        if (!FlowWindow::pick(u"In neuem Fenster öffnen"_s)) {
            found.append(where + u": its row menu has no \"In neuem Fenster öffnen\""_s);
            return;
        }
        QWidget *cardWindow = nullptr;
        FlowWindow::waitFor([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && top != &flow.window() && !qobject_cast<QMenu *>(top)
                    && top->windowType() == Qt::Window)
                    cardWindow = top;
            return cardWindow != nullptr;
        });
        if (!cardWindow) {
            found.append(where + u": its window did not open"_s);
            return;
        }
        check(*cardWindow, where + u"-fenster"_s);
        cardWindow->close();
    }

    /** Each settings page the overview lists. */
    void checkSettings(const QString &look)
    {
        ASSERT_TRUE(flow.goTo(S::Settings));
        auto *settings = flow.page<SettingsPage>();
        ASSERT_NE(settings, nullptr);
        check(flow.window(), look + u"-einstellungen"_s);
        QStringList titles;
        for (const SettingsCard *card : settings->findChildren<SettingsCard *>())
            if (card->isVisible())
                titles.append(card->label().title());
        for (const QString &title : std::as_const(titles)) {
            if (flow.openSettings<QWidget>(title))
                check(flow.window(), look + u"-einstellungen-"_s + title);
        }
    }

    /** Every section in every look; with records, every card kind and its forms too. */
    void sweep(const QString &store)
    {
        for (const SweepLook &look : looks) {
            setLook(look);
            const QString name = store + u'-' + look.name;
            QList<S> sections{S::Trash};
            const SidebarModel &sidebar = flow.content()->model().sidebar();
            for (int row = 0; row < sidebar.rowCount(); ++row)
                if (const std::optional<S> section = sidebar.sectionAt(row); section && *section != S::Settings)
                    sections.append(*section);
            for (const S section : std::as_const(sections)) {
                ASSERT_TRUE(flow.goTo(section));
                const QString where = name + u'-' + section.rawValue();
                check(flow.window(), where);
                if (section == S::Statistics)
                    checkTabChain(*flow.page<QWidget>(), where);
                const bool listed = std::ranges::find(listSections, section) != std::end(listSections);
                if (listed && recordCount() == 0)
                    checkEmptyState(where);
                if (!listed || recordCount() <= 0)
                    continue;
                if (section != S::Trash && section != S::BookingIntake)
                    checkCard(section, name);
                // A search that finds nothing says so.
                auto *page = flow.page<ListScreenView>();
                auto *search = page ? page->searchField() : nullptr;
                if (search && search->isVisible()) {
                    QTest::keyClick(&flow.window(), Qt::Key_F, Qt::ControlModifier);
                    QTest::keyClicks(search, u"qqxxzz"_s);
                    checkEmptyState(where + u"-suche"_s);
                    search->selectAll();
                    QTest::keyClick(search, Qt::Key_Backspace);
                }
            }
            checkSettings(name);
        }
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }

    AppearanceRestorer appearance;
    QList<SweepLook> looks;
    /** Every shown label keeps its whole text in view. */
    bool labelsWhole = false;
    QStringList found;
    QSet<QString> namingFaults;
};

TEST_F(ScreenSweepTest, AnEmptyStoreShowsEveryScreenWholeWithItsEmptyStates)
{
    // A new salon's forms, from the empty lists.
    ASSERT_TRUE(flow.goTo(S::Clients));
    checkSheet([this] { FlowWindow::click(flow.page<ListScreenView>()->newButton()); }, u"leer-neuer-kunde"_s);
    sweep(u"leer"_s);
}

TEST_F(ScreenSweepTest, TheAppliedExportShowsEveryScreenCardAndFormWhole)
{
    ASSERT_TRUE(flow.openImportReview());
    ASSERT_TRUE(FlowWindow::chooseFile(ImportPageModel::chooseButton(), u"exportChooser"_s,
                                       importFlowExport(flow.sandbox(), 5'000)));
    ASSERT_TRUE(FlowWindow::waitFor([&] { return planSettled(); }, importFlowLongWaitMs))
        << workflow().phase().message().toStdString();
    // Applied, the collection's species answered on the plan made afterwards, and applied again:
    // each apply changes what it counts and leaves nothing it wrote to be offered again.
    ASSERT_TRUE(checkedApply());
    ASSERT_TRUE(answerDog());
    check(flow.window(), u"export-hund-beantwortet"_s);
    ASSERT_TRUE(checkedApply());
    EXPECT_FALSE(workflow().plan()->hasChanges());
    sweep(u"export"_s);
}

TEST_F(ScreenSweepTest, WhatIsUnderThePointerStaysWhileThePageListOrTableChanges)
{
    ASSERT_TRUE(flow.openImportReview());
    // A smaller export than the sweep's: the same kinds of records, read in a time the sanitizers allow.
    const QString file = importFlowExport(flow.sandbox(), 300);
    ASSERT_TRUE(FlowWindow::chooseFile(ImportPageModel::chooseButton(), u"exportChooser"_s, file));
    ASSERT_TRUE(FlowWindow::waitFor([&] { return planSettled(); }, importFlowLongWaitMs))
        << workflow().phase().message().toStdString();
    ASSERT_TRUE(checkedApply());
    ASSERT_TRUE(answerDog());
    check(flow.window(), u"platz-hund-beantwortet"_s);
    ASSERT_TRUE(checkedApply());
    EXPECT_FALSE(speciesDispute().has_value()) << "the species the store shows is still asked";

    for (const SweepLook &look : {looks[0], looks[3]}) {
        setLook(look);
        const QString name = u"platz-"_s + look.name;

        // The import page ends where its content ends, and reading the same export again keeps it put.
        ASSERT_TRUE(flow.goTo(S::ImportReview));
        ImportView *view = page();
        ASSERT_NE(view, nullptr);
        check(flow.window(), name + u"-import"_s);
        view->verticalScrollBar()->setValue(0);
        const QWidget *first = firstShownSection(*view);
        ASSERT_TRUE(FlowWindow::chooseFile(ImportPageModel::chooseButton(), u"exportChooser"_s, file));
        if (workflow().phase().kind() == ImportPhase::Kind::Reading) {
            EXPECT_TRUE(LayoutChecks::pageFaults(*view).isEmpty()) << LayoutChecks::pageFaults(*view).join(u'\n').toStdString();
            EXPECT_FALSE(view->phaseView()->visibleRegion().isEmpty()) << "the read's progress is out of sight";
            ViewShots::shoot(flow.window(), u"sweep-"_s + name + u"-import-liest"_s, false);
        }
        ASSERT_TRUE(FlowWindow::waitFor([&] { return planSettled() && workflow().phase() == ImportPhase::ready(); },
                                        importFlowLongWaitMs));
        check(flow.window(), name + u"-import-neu-gelesen"_s);
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
        EXPECT_EQ(firstShownSection(*view), first);

        // A client selected in the list stays under the pointer while its card opens beside it.
        ASSERT_TRUE(flow.goTo(S::Clients));
        flow.content()->model().navigation().selectEntry(std::nullopt, true);
        auto *clients = flow.page<ClientListView>();
        ASSERT_NE(clients, nullptr);
        QListView *rows = clients->list();
        ASSERT_TRUE(FlowWindow::waitFor([&] {
            return rows->model()->rowCount() > 20 && !FlowWindow::shownOf<CardDetailView>();
        }));
        rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum() / 2);
        const QModelIndex row = rows->indexAt(QPoint(8, rows->viewport()->height() / 2));
        ASSERT_TRUE(row.isValid());
        const auto rowTop = [&] { return rows->viewport()->mapTo(&flow.window(), rows->visualRect(row).topLeft()).y(); };
        const int before = rowTop();
        // A right click selects the row and opens its menu at the pointer; the card that opens
        // beside the list moves neither away from it.
        const QPoint at = rows->visualRect(row).center();
        QTest::mousePress(rows->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(rows->viewport(), &rightClick);
        QTest::mouseRelease(rows->viewport(), Qt::RightButton, {}, at);
        ASSERT_TRUE(FlowWindow::waitFor([] { return FlowWindow::shownOf<CardDetailView>() != nullptr; }));
        FlowWindow::waitFor([&] { return rowTop() == before; }, 3'000);
        EXPECT_EQ(rowTop(), before) << "the selected row moved";
        ASSERT_TRUE(FlowWindow::waitFor([&] { return clients->rowMenu() && clients->rowMenu()->isVisible(); }))
            << "the row's menu did not open";
        const QRect shownRow(rows->viewport()->mapToGlobal(rows->visualRect(row).topLeft()), rows->visualRect(row).size());
        // Opened at the pointer, downwards or, near the screen's foot, upwards.
        const QRect menu = clients->rowMenu()->geometry();
        const bool atRow = (menu.top() >= shownRow.top() - 2 && menu.top() <= shownRow.bottom() + 2)
                           || (menu.bottom() >= shownRow.top() - 2 && menu.bottom() <= shownRow.bottom() + 2);
        EXPECT_TRUE(atRow) << "the menu opened away from its row";
        check(flow.window(), name + u"-kunde-gewaehlt"_s);
        clients->rowMenu()->close();

        // The visit table over the export: no text is cut while a column with nothing to show has room.
        ASSERT_TRUE(flow.goTo(S::Visits));
        flow.content()->model().navigation().selectEntry(std::nullopt, true);
        auto *visits = flow.page<VisitListView>();
        ASSERT_NE(visits, nullptr);
        VisitTableView &table = *visits->table();
        ASSERT_TRUE(FlowWindow::waitFor([&] { return table.model()->rowCount() > 0; }));
        check(flow.window(), name + u"-besuche"_s);
        for (int number = 0; number < VisitTableColumns::count; ++number) {
            const QString title = VisitTableColumns::at(number).title;
            const QString shown = table.shownTitle(number);
            EXPECT_TRUE(shown == title || shown.endsWith(u'…')) << shown.toStdString();
        }
        // A text is cut only once every column without any has given its room.
        const QStringList cut = cutCells(table);
        for (int number = 0; number < VisitTableColumns::count && !cut.isEmpty(); ++number) {
            if (table.showsNothing(number) && !table.header()->isSectionHidden(number)) {
                EXPECT_LE(table.header()->sectionSize(number), table.stubWidth(number))
                    << VisitTableColumns::at(number).title.toStdString() << " keeps room while texts are cut";
            }
        }
        if (look.size.width() >= 1200) {
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            EXPECT_FALSE(table.horizontalScrollBar()->isVisible()) << "the visit table scrolls sideways";
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

class LargerFontSweepTest : public LargerApplicationFont, public ScreenSweepTest
{
protected:
    void SetUp() override
    {
        ScreenSweepTest::SetUp();
        // The usual window and the smallest; the font, not the palette, decides what fits.
        looks = {looks[0], looks[2]};
        labelsWhole = true;
        // A client with a dog and its visit: every list, card and the overview have rows.
        VisitDraft visit;
        visit.petID = flow.addClientWithDog(u"Anna Berger"_s, u"Bello"_s);
        const QDate day = QDate::currentDate().addDays(-3);
        visit.visitDate = CalendarDate::fromYearMonthDay(day.year(), day.month(), day.day());
        visit.serviceText = u"Baden und Schneiden"_s;
        visit.amountText = u"45"_s;
        visit.status = VisitStatusValue::Completed;
        flow.dependencies().repository().createVisit(visit);
    }
};

TEST_F(LargerFontSweepTest, EveryScreenCardAndFormKeepsItsTextsWholeAtALargerFont)
{
    ASSERT_TRUE(flow.goTo(S::Clients));
    checkSheet([this] { FlowWindow::click(flow.page<ListScreenView>()->newButton()); }, u"gross-neuer-kunde"_s);
    sweep(u"gross"_s);
}

} // namespace
