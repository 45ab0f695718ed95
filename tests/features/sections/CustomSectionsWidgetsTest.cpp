/*
 * Drives the section widget and its edit sheet with simulated clicks and keys on a shown card. A
 * test adds sections through the repository, places the widget, and then checks its labels,
 * buttons and messages, or opens the sheet as a child of the section and saves through it. Store,
 * defaults and card belong to the fixture, and the card must go before the store its widgets read
 * from. The last test renders the same widgets to images.
 */
#include "SectionStore.h"

#include "features/sections/CustomSectionFormView.h"
#include "features/sections/CustomSectionsSection.h"
#include "features/shared/text/NoteTextView.h"
#include "features/shared/text/TextInputDefaults.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/StoreSandbox.h"
#include "features/ViewShots.h"
#include "features/shared/cards/CardViewHost.h"
#include "persistence/model/CustomSectionMO.h"
#include "platform/UserDefaults.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The labels of a row in layout order: title, then body. */
QList<QLabel *> sectionRowLabels(QWidget *row)
{
    // Callers read index 0 as the title and index 1 as the body. The search is recursive, so a
    // further label inside a row could shift these positions.
    return row->findChildren<QLabel *>();
}

class CustomSectionsWidgetsTest : public testing::Test
{
protected:
    CustomSectionsWidgetsTest()
    {
        // These settings are static and outlive a single test, so the destructor undoes them.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        TextInputDefaults::install(&sandbox.defaults());
        card.resize(620, 400);
        // The card owns this layout, and place() relies on it through card.layout().
        new QVBoxLayout(&card);
    }
    ~CustomSectionsWidgetsTest() override
    {
        // Clears the pointer to the sandbox's defaults while the sandbox still exists, since
        // members are destroyed only after this body has run.
        TextInputDefaults::install(nullptr);
        MessageBox::reset();
        QApplication::closeAllWindows();
    }

    /** The section placed on a shown card, as the cards place it. */
    CustomSectionsSection *place(const SectionOwner &owner)
    {
        // The card is the parent and deletes the section, so tests hold a plain pointer and must
        // not delete it.
        auto *section = new CustomSectionsSection(sections.repository, owner, &card);
        card.layout()->addWidget(section);
        card.show();
        return section;
    }

    // The declaration order matters: members are destroyed in reverse, so the card and its
    // sections go first, then the store they refer to, and the sandbox last.
    StoreSandbox sandbox;
    SectionStore sections;
    QWidget card;
};

TEST_F(CustomSectionsWidgetsTest, RowsShowStoredTextLiterallyAndSelectable)
{
    const QUuid booking = sections.add(u"Termindaten (Buchung)"_s, u"Dauer: 90 Min."_s);
    const QUuid markup = sections.add(u"<b>Fell</b> & Krallen"_s);
    CustomSectionsSection *section = place(sections.client);

    const QList<QWidget *> rows = section->rows();
    ASSERT_EQ(rows.size(), 2);
    const QList<QLabel *> first = sectionRowLabels(rows[0]);
    ASSERT_EQ(first.size(), 2);
    // The body label shows the rewritten duration, 90 minutes as one hour and 30, not the stored
    // text.
    EXPECT_EQ(first[1]->text(), u"Dauer: 1 Std. 30 Min."_s);
    EXPECT_TRUE(first[1]->textInteractionFlags() & Qt::TextSelectableByMouse);
    const QList<QLabel *> second = sectionRowLabels(rows[1]);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0]->text(), u"<b>Fell</b> & Krallen"_s);
    // This section was added without a text, so the row shows a placeholder instead of an empty
    // body.
    EXPECT_EQ(second[1]->text(), u"Kein Text"_s);
    // Plain text format is what keeps markup in stored text literal, so it is checked on each
    // label with content and not just on the two rows.
    for (const QLabel *label : section->findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }

    ASSERT_NE(section->editButton(markup), nullptr);
    EXPECT_EQ(section->editButton(markup)->accessibleName(), u"<b>Fell</b> & Krallen bearbeiten"_s);
    EXPECT_EQ(section->editButton(booking)->text(), u"Bearbeiten"_s);
    // isVisibleTo judges visibility relative to the section, so the result does not depend on
    // whether the window itself is on screen.
    EXPECT_FALSE(section->footerLabel()->isVisibleTo(section));
    EXPECT_FALSE(section->errorLine()->isVisibleTo(section));
}

TEST_F(CustomSectionsWidgetsTest, EditingOpensTheStoredTextAndTheCardFollowsTheSave)
{
    const QUuid booking = sections.add(u"Termindaten (Buchung)"_s, u"Dauer: 90 Min."_s);
    CustomSectionsSection *section = place(sections.client);

    QTest::mouseClick(section->editButton(booking), Qt::LeftButton);
    auto *sheet = section->findChild<CustomSectionFormView *>();
    ASSERT_NE(sheet, nullptr);
    // The sheet may be deleted when it closes. The QPointer then turns null, so the later check
    // can accept both a deleted and a merely hidden sheet.
    QPointer<CustomSectionFormView> open = sheet;
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), u"Abschnitt bearbeiten"_s);
    EXPECT_EQ(sheet->titleField()->text(), u"Termindaten (Buchung)"_s);
    // The editor must hold the stored minutes. If it were given the row's rewritten form, saving
    // would write that form back to the store.
    EXPECT_EQ(sheet->textEditor()->noteText(), u"Dauer: 90 Min."_s);
    EXPECT_TRUE(sheet->textEditor()->options().has_value());

    // Typed keys go in at the cursor, so it has to move to the end for the pause to follow the
    // existing duration.
    sheet->textEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(sheet->textEditor(), u", Pause 15 Min."_s);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(open.isNull() || !open->isVisible());
    // Asks for the rows again instead of keeping labels from before the save, as those may have
    // been replaced.
    EXPECT_EQ(sectionRowLabels(section->rows()[0])[1]->text(), u"Dauer: 1 Std. 30 Min., Pause 15 Min."_s);
}

TEST_F(CustomSectionsWidgetsTest, AFailedSaveKeepsTheSheetAndItsInput)
{
    CustomSectionsSection *section = place(sections.visit);
    EXPECT_TRUE(section->footerLabel()->isVisibleTo(section));
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    auto *sheet = section->findChild<CustomSectionFormView *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), u"Neuer Abschnitt"_s);
    EXPECT_EQ(sheet->titleField()->placeholderText(), u"z. B. Bemerkungen, Pflegehinweise"_s);

    // The title is left empty on purpose, so the first save is turned down by validation while the
    // text is already typed.
    QTest::keyClicks(sheet->textEditor(), u"<b>kurz</b> & glatt"_s);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Nicht gespeichert"_s,
                                         u"Bitte einen Titel für den Abschnitt eingeben."_s,
                                         {u"OK"_s}}}));
    EXPECT_TRUE(sheet->isVisible());
    // The refused save must leave both the open sheet and its text untouched, since the second
    // attempt below relies on them.
    EXPECT_EQ(sheet->textEditor()->noteText(), u"<b>kurz</b> & glatt"_s);
    EXPECT_TRUE(section->rows().isEmpty());

    QTest::keyClicks(sheet->titleField(), u"Fell"_s);
    // Return in the title field saves like the button. The row then shows the text typed before
    // the refusal, with its markup unchanged.
    QTest::keyClick(sheet->titleField(), Qt::Key_Return);
    ASSERT_EQ(section->rows().size(), 1);
    EXPECT_EQ(sectionRowLabels(section->rows()[0])[1]->text(), u"<b>kurz</b> & glatt"_s);
    EXPECT_FALSE(section->footerLabel()->isVisibleTo(section));
}

TEST_F(CustomSectionsWidgetsTest, ASectionGoneMeanwhileOpensItsErrorWithoutSave)
{
    const QUuid id = sections.add(u"Bemerkungen"_s);
    CustomSectionsSection *section = place(sections.client);
    StoreContext &context = sections.store.context();
    context.deleteObject(context.fetchObject(CustomSectionMO::entityName, id));
    context.save();

    // Opening the form by id avoids the row's button, so the test does not depend on the card
    // still showing the deleted section.
    CustomSectionFormView *sheet = section->openEditForm(id);
    QPointer<CustomSectionFormView> open = sheet;
    EXPECT_TRUE(sheet->loadError()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->loadError()->message(),
              u"Abschnitt wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
    EXPECT_EQ(sheet->titleField()->text(), QString());
    // With nothing loaded there is nothing to write back, so saving is disabled and Escape is used
    // to leave the sheet.
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(open.isNull() || !open->isVisible());
}

TEST_F(CustomSectionsWidgetsTest, AnUnreadableCardShowsWhyAndStillOffersAdding)
{
    // The random id belongs to no stored pet, so the read fails. Adding stays on offer and the
    // footer shows, as on an empty card.
    CustomSectionsSection *section = place(SectionOwner::pet(QUuid::createUuid()));
    EXPECT_TRUE(section->errorLine()->isVisibleTo(section));
    EXPECT_EQ(section->errorLine()->text(),
              u"Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
    EXPECT_TRUE(section->footerLabel()->isVisibleTo(section));
    EXPECT_TRUE(section->addButton()->isVisibleTo(section));

    // Moving to a pet that exists reads again and clears the error without a new widget.
    section->setOwner(sections.pet);
    EXPECT_FALSE(section->errorLine()->isVisibleTo(section));
}

TEST_F(CustomSectionsWidgetsTest, TheMenuKeyEditsTheFocusedRow)
{
    const QUuid id = sections.add(u"Bemerkungen"_s);
    CustomSectionsSection *section = place(sections.client);
    QToolButton *edit = section->editButton(id);
    edit->setFocus();
    QContextMenuEvent press(QContextMenuEvent::Keyboard, edit->rect().center(),
                            edit->mapToGlobal(edit->rect().center()));
    // sendEvent delivers synchronously and leaves ownership here, so the event can live on the
    // stack. The menu is still open when the call returns, which requires the section to show it
    // without blocking.
    QApplication::sendEvent(edit, &press);
    auto *menu = section->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), u"Abschnitt hinzufügen"_s);
    // Action 0 edits the row that had the focus and action 1 adds a section, so the sheet must
    // open with this row's title.
    menu->actions()[0]->trigger();
    auto *sheet = section->findChild<CustomSectionFormView *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleField()->text(), u"Bemerkungen"_s);
}

TEST_F(CustomSectionsWidgetsTest, AHiddenCardReadsWhenShownAgain)
{
    CustomSectionsSection *section = place(sections.client);
    card.hide();
    sections.add(u"Bemerkungen"_s);
    // A hidden card leaves the new section unread; showing it again is enough to bring the row in.
    EXPECT_TRUE(section->rows().isEmpty());
    card.show();
    EXPECT_EQ(section->rows().size(), 1);
}

TEST_F(CustomSectionsWidgetsTest, Screenshots)
{
    sections.add(u"Termindaten (Buchung)"_s,
                 u"Gebucht am 12.03.2024 über den Online-Kalender\nDauer: 90 Min., Pause 15 Min."_s);
    const QUuid notes = sections.add(u"Bemerkungen"_s,
                                     u"Mag keine Föhngeräusche. Pfoten vorsichtig trimmen, "
                                     u"links hinten empfindlich. <b>Leckerli</b> & Geduld helfen."_s);
    // The windows are built inside the callback, so each call starts with new widgets and destroys
    // them at its end.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->addWidget(new CustomSectionsSection(sections.repository, sections.client, &window));
        // Takes the height the layout needs at a width of 560, so that wrapped text fits into the
        // image.
        window.resize(560, window.heightForWidth(560));
        window.show();
        // Stored text shows as written, its markup included.
        const QLabel *note = cardViewLabelHolding(&window, u"<b>Leckerli</b> & Geduld"_s);
        // A fatal assertion in a lambda leaves only the lambda, so the remaining shots of this
        // call are skipped but the test body goes on.
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->textFormat(), Qt::PlainText);
        EXPECT_TRUE(note->isVisibleTo(&window));
        ViewShots::shoot(window, u"custom-sections"_s + suffix, false);

        QWidget emptyWindow;
        auto *emptyColumn = new QVBoxLayout(&emptyWindow);
        // One window shows two cases below each other: a stored pet without sections, and a visit
        // whose random id cannot be found.
        emptyColumn->addWidget(
            new CustomSectionsSection(sections.repository, sections.pet, &emptyWindow));
        emptyColumn->addWidget(new CustomSectionsSection(
            sections.repository, SectionOwner::visit(QUuid::createUuid()), &emptyWindow));
        emptyWindow.resize(560, emptyWindow.heightForWidth(560));
        emptyWindow.show();
        ViewShots::shoot(emptyWindow, u"custom-sections-empty"_s + suffix, false);

        // The sheet takes ownership of its model through the unique_ptr; the section is loaded by
        // its id in edit mode.
        CustomSectionFormView sheet(std::make_unique<CustomSectionFormModel>(
                                        sections.repository, CustomSectionFormModel::Mode::edit(notes)),
                                    &sandbox.defaults());
        sheet.show();
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        ViewShots::shoot(sheet, u"custom-section-sheet"_s + suffix, false);
    });
}

} // namespace
