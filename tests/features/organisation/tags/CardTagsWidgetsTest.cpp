/*
 * Drives the tag section, the quick menu and their sheets with clicks, keys and menu actions, and
 * checks both the widgets and the store. A small window puts header, section and quick menu over
 * one card and reloads when the repository announces a new revision, so a write from either menu
 * comes back to the header and the section. Message boxes are answered unattended and recorded,
 * and the tests read them back with takeShown. The last test takes pictures in light and dark.
 */
#include "features/organisation/CardHeader.h"
#include "features/organisation/tags/CardTagsSection.h"
#include "features/organisation/tags/QuickTagSheet.h"
#include "features/organisation/tags/TagNoteFormModel.h"
#include "features/organisation/tags/TagNoteFormView.h"
#include "features/organisation/tags/TagQuickMenu.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/menus/LiveMenu.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/ViewShots.h"

#include "repositories/TagWritesFixture.h"

#include "domain/tags/TagAssignmentIdentity.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Walks a path of menu texts and returns the last action, or null when a step is missing or has no
// submenu. For "Farbe > Grün" it finds "Farbe", enters its submenu and returns "Grün". The caller
// must have filled the top menu, by opening it or sending aboutToShow, because this function
// signals just the submenus.
QAction *cardWidgetsAction(QMenu *menu, const QString &path)
{
    QMenu *level = menu;
    const QStringList steps = path.split(u" > "_s);
    for (qsizetype step = 0; step < steps.size(); ++step) {
        QAction *found = nullptr;
        for (QAction *action : level->actions()) {
            if (action->text() == steps[step])
                found = action;
        }
        // On the last step this returns the match, or null if there was none; on earlier steps it
        // returns just when the search failed.
        if (!found || step + 1 == steps.size())
            return found;
        level = found->menu();
        if (!level)
            return nullptr;
        // The submenu is never really opened here, so the signal is sent by hand to let content
        // that is built on showing appear before the next step searches it.
        Q_EMIT level->aboutToShow();
    }
    return nullptr;
}

// Stands in for a card until the cards arrive: header, tag section and quick menu over one
// card, rebuilt from the store after every save.
class CardTagsTestWindow : public QWidget
{
public:
    CardTagsTestWindow(CRMRepository &repository, const SectionOwner &owner, const QString &name)
        : m_repository(repository), m_owner(owner), m_column(new QVBoxLayout(this))
    {
        // Both widgets get the window as parent, which deletes them. They live as long as the
        // window and are not rebuilt, since a reload can run while one of their own menu actions
        // is still being handled.
        m_quickMenu = new TagQuickMenu(repository, owner, name, this);
        m_section = new CardTagsSection(repository, owner, repository.cardTags(owner), name, this);
        m_column->addWidget(m_quickMenu, 0, Qt::AlignLeft);
        m_column->addWidget(m_section);
        m_column->addStretch(1);
        reload();
        // The window as context object ends the connection when the window is destroyed, so a
        // later revision cannot call reload() on a dead one.
        QObject::connect(&repository, &CRMRepository::revisionChanged, this, [this] { reload(); });
    }

    // Replaces the header, which gets its content at construction, and passes the same tags to the
    // section. One read serves both, so they cannot show different states.
    void reload()
    {
        const CardTags tags = m_repository.cardTags(m_owner);
        // On the first call this is null and delete does nothing. Later, deleting the widget also
        // takes it out of the layout.
        delete m_header;
        // Name and subtitle are fixed, also for pets and visits; just the tags follow the card.
        CardHeaderModel model{u"Anna Berg"_s, std::nullopt, u"Kundin seit 2019"_s, QString(),
                              u"person.crop.circle"_s, tags, std::nullopt};
        m_header = new CardHeader(model, {}, this);
        // Index 0 puts the new header back above the quick menu; adding it at the end would place
        // it below the stretch.
        m_column->insertWidget(0, m_header);
        m_section->setTags(tags);
    }

    CardTagsSection *section() const { return m_section; }
    TagQuickMenu *quickMenu() const { return m_quickMenu; }

private:
    // A reference, so the repository must outlive the window.
    CRMRepository &m_repository;
    SectionOwner m_owner;
    QVBoxLayout *m_column;
    // Must start as null, because reload() deletes the old header before it makes the first one.
    CardHeader *m_header = nullptr;
    CardTagsSection *m_section;
    TagQuickMenu *m_quickMenu;
};

class CardTagsWidgetsTest : public TagWrites
{
protected:
    // Without an unattended answer a message box would wait for a user and hang the test.
    CardTagsWidgetsTest() { MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel); }
    // The answer is shared by the whole process, so it is reset here; windows left open are closed
    // to keep them from the next test.
    ~CardTagsWidgetsTest() override
    {
        MessageBox::reset();
        QApplication::closeAllWindows();
    }

    /** Opens the menu as the user does and answers which is open. */
    static void expectOpens(QMenu *menu, const std::function<void()> &open, const char *how)
    {
        SCOPED_TRACE(how);
        open();
        EXPECT_TRUE(menu->isVisible());
        // Closed again, or the next way of opening would find the menu visible without having done
        // anything.
        menu->close();
    }
};

TEST_F(CardTagsWidgetsTest, SectionShowsRowsRemovesTagsAndOpensTheNoteSheet)
{
    TagDefinitionMO *bites = define(u"flag"_s, u"Beißt"_s);
    const QUuid flag = *bites->id();
    TagAssignmentMO *flagRow = assign(bites, pet);
    const QUuid group = *assign(define(u"group"_s, u"Stammkunde"_s), pet)->definitionID();
    assign(define(u"flag"_s, u"Zahlt bar"_s), client);
    CardTagsTestWindow window(repository(), pet, u"Bello"_s);
    window.show();
    CardTagsSection *section = window.section();

    // Two tags of the pet's own plus the flag inherited from the client.
    ASSERT_EQ(section->rows().size(), 3);
    EXPECT_EQ(section->colorValue()->text(), u"keine"_s);
    EXPECT_EQ(section->noteButton(*flagRow->id())->text(), u"Ergänzung …"_s);
    EXPECT_EQ(section->removeButton(*flagRow->id())->text(), u"Hinweis erledigt"_s);
    // The assignment ID follows from definition and card, so the test can name the group's row
    // without keeping the assigned object.
    const QUuid groupAssignment = TagAssignmentIdentity::id(group, pet);
    // Groups take no note, so there is a remove button but no note button.
    EXPECT_EQ(section->noteButton(groupAssignment), nullptr);
    ASSERT_NE(section->removeButton(groupAssignment), nullptr);

    section->removeButton(groupAssignment)->click();
    QApplication::processEvents();
    // The pet's flag and the inherited one are left. The click wrote through the repository, whose
    // new revision made the window reload.
    EXPECT_EQ(section->rows().size(), 2);
    EXPECT_EQ(queued(), QList<TagWritesQueued>{switched(group, pet)});

    section->noteButton(*flagRow->id())->click();
    // The sheet is gone after saving; a QPointer turns null then, where a plain pointer would
    // dangle and could not be checked at the end.
    QPointer<TagNoteFormView> sheet = section->findChild<TagNoteFormView *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), u"Ergänzung zu „Beißt“"_s);
    EXPECT_EQ(sheet->noteField()->field()->placeholderText(), u"z. B. linke Vorderpfote"_s);
    QTest::keyClicks(sheet->noteField()->field(), u"linke Vorderpfote"_s);
    // Return saves the note and closes the sheet.
    QTest::keyClick(sheet->noteField()->field(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(assignment(flag, pet)->note, u"linke Vorderpfote"_s);
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(CardTagsWidgetsTest, TheTagMenuOpensByMouseMenuKeyAndShiftF10)
{
    CardTagsTestWindow window(repository(), client, u"Anna"_s);
    window.show();
    QApplication::setActiveWindow(&window);
    // Key presses need an active window with focus. If it never becomes active the test stops
    // here, as the Shift+F10 checks would tell nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The cast gives both list elements the same pointer type, which the braced list needs to be
    // iterated.
    for (TagMenuButton *button : {static_cast<TagMenuButton *>(window.quickMenu()),
                                  window.section()->menuButton()}) {
        // The quick menu answers a right click on the button itself, the section one on its whole
        // area, so the event goes to a different widget in each pass.
        QWidget *area = button == window.quickMenu() ? static_cast<QWidget *>(button) : window.section();
        QMenu *menu = button->menu();
        expectOpens(menu, [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), area->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(area, &event);
        }, "right click");
        expectOpens(menu, [&] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), area->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(area, &event);
        }, "Menu key");
        expectOpens(menu, [&] {
            // Two menus have opened and closed by now, so window and focus are set again before
            // the key goes to the button.
            QApplication::setActiveWindow(&window);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
        }, "Shift+F10");
    }
    EXPECT_EQ(window.quickMenu()->text(), u"Zuordnen"_s);
    EXPECT_EQ(window.quickMenu()->toolTip(), u"Farbe, Flag oder Gruppe setzen, entfernen oder neu anlegen"_s);
    EXPECT_EQ(window.section()->menuButton()->text(), u"Farbe, Flags, Gruppe"_s);
}

TEST_F(CardTagsWidgetsTest, MenuItemsWriteOpenTheQuickSheetAndReportFailures)
{
    const QUuid flag = *define(u"flag"_s, u"Beißt"_s)->id();
    CardTagsTestWindow window(repository(), client, u"Anna"_s);
    window.show();

    LiveMenu *menu = window.quickMenu()->menu();
    window.quickMenu()->openMenu();
    cardWidgetsAction(menu, u"Farbe > Grün"_s)->trigger();
    cardWidgetsAction(menu, u"Flags > Beißt"_s)->trigger();
    // No event processing is needed: the new revision reloads the window before trigger() returns.
    EXPECT_EQ(window.section()->colorValue()->text(), u"Grün"_s);
    EXPECT_EQ(names(repository().cardTags(client).flags), QStringList{u"Beißt"_s});
    // The open menu follows the save.
    EXPECT_EQ(cardWidgetsAction(menu, u"Farbe: Grün"_s) != nullptr, true);

    cardWidgetsAction(menu, u"Flags > Neues Flag …"_s)->trigger();
    auto *sheet = window.findChild<QuickTagSheet *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // Closing without creating leaves the card's tags as they were for the checks below.
    sheet->close();

    // A card moved to the trash behind the open menu.
    addTrashEntry(context(), TrashRootType::Client, client.id());
    context().save();
    // Empties the record, so the comparison below sees just the box from the next action.
    MessageBox::takeShown();
    // The flag is active, so this asks to take it off. The card in the trash makes the repository
    // refuse, and the check for isActive further down confirms that the flag stayed.
    cardWidgetsAction(menu, u"Flags > Beißt"_s)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Nicht gespeichert"_s,
                                         u"Kunde wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s,
                                         {u"OK"_s}}}));

    // The section shows the same refusal in its orange line.
    LiveMenu *sectionMenu = window.section()->menuButton()->menu();
    // This menu has not been opened, so its top level is filled by hand. The path then starts with
    // "Farbe: Grün" because the entry names the current colour.
    Q_EMIT sectionMenu->aboutToShow();
    cardWidgetsAction(sectionMenu, u"Farbe: Grün > Rot"_s)->trigger();
    // isVisibleTo asks whether the line is shown within the section, whatever the state of the
    // window around it.
    EXPECT_TRUE(window.section()->messageLine()->isVisibleTo(window.section()));
    EXPECT_EQ(window.section()->messageLine()->text(),
              u"Kunde wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s);
    EXPECT_EQ(assignment(flag, client)->isActive, true);

    // A menu that cannot read its content says so rather than opening empty.
    menu->close();
    store.persistence.close();
    window.quickMenu()->openMenu();
    QApplication::processEvents();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    // Exactly one box: a failed read must neither stay silent nor be reported twice. The assert
    // also guards first() below.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().title, u"Nicht gespeichert"_s);
    EXPECT_FALSE(shown.first().text.isEmpty());
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(CardTagsWidgetsTest, TestWindowScreenshots)
{
    TagAssignmentMO *bites = assign(define(u"flag"_s, u"Beißt"_s), client);
    bites->setNote(u"nur mit Maulkorb, linke Vorderpfote empfindlich"_s);
    context().save();
    assign(define(u"group"_s, u"Stammkunde"_s), client);
    // Markup and an ampersand in a name let the picture show whether such characters appear as
    // typed.
    assign(define(u"group"_s, u"<b>Bar</b> & Co"_s), client);
    assign(standardColor(TagColorValue::Purple, u"client,pet,visit"_s, false), client);
    TagDefinitionMO *important = define(u"flag"_s, u"Allergie"_s);
    important->setImportance(u"important"_s);
    important->setColorKey(u"red"_s);
    context().save();
    assign(important, client);
    assign(define(u"flag"_s, u"Ohren empfindlich"_s), pet);

    // The windows are built inside the function, so they are made anew for each appearance, and
    // the suffix keeps the pictures' names apart.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        CardTagsTestWindow anna(repository(), client, u"Anna"_s);
        anna.resize(620, anna.sizeHint().height());
        QStringList shown;
        for (const QLabel *label : anna.findChildren<QLabel *>())
            shown.append(label->text());
        // On failure the texts of the labels are printed, which shows what the window held instead
        // of the note.
        EXPECT_TRUE(shown.contains(u"nur mit Maulkorb, linke Vorderpfote empfindlich"_s)) << shown.join(u" | "_s).toStdString();
        ViewShots::shoot(anna, u"card-tags-client"_s + suffix);
        TagNoteFormView note(std::make_unique<TagNoteFormModel>(repository(), repository().cardTags(client).flags.last()));
        ViewShots::shoot(note, u"tag-note-sheet"_s + suffix, false);
        CardTagsTestWindow visitWindow(repository(), visitCard, u"Besuch"_s);
        ViewShots::shoot(visitWindow, u"card-tags-visit"_s + suffix);
        // A client of its own without tags gives the picture of the empty section.
        const QUuid newClient = *addClient(context(), u"Neu"_s)->id();
        context().save();
        CardTagsTestWindow empty(repository(), SectionOwner::client(newClient), u"Neu"_s);
        ViewShots::shoot(empty, u"card-tags-empty"_s + suffix);
    });
}

} // namespace
