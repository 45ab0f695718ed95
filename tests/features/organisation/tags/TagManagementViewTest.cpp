/*
 * Drives the tag management page through its real widgets: buttons are clicked, and the tests then
 * check row texts, tooltips, notices, pins and message boxes. The fixture makes message boxes
 * confirm themselves, so a click on delete runs through to the deletion without anybody answering.
 * After most clicks the event queue is processed before the rows are looked up again. One test
 * uses a separate production store to see the blocked state, and the last one takes pictures of
 * the page and the reset sheet.
 */
#include "features/organisation/OrganisationResetSheet.h"
#include "features/organisation/tags/TagDefinitionFormView.h"
#include "features/organisation/tags/TagManagementModel.h"
#include "features/organisation/tags/TagManagementRow.h"
#include "features/organisation/tags/TagManagementView.h"
#include "features/ViewShots.h"

#include "features/organisation/OrganisationPageFixture.h"

#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TagManagementViewTest : public OrganisationPageFixture
{
protected:
    // Without a preset answer the delete test would have to operate the confirmation box itself.
    TagManagementViewTest() { MessageBox::setUnattendedAnswer(MessageBox::Answer::Confirm); }
    ~TagManagementViewTest() override
    {
        // The answer is set through static functions and would otherwise carry over into later
        // tests.
        MessageBox::reset();
        QApplication::closeAllWindows();
    }

    // Finds a row by its first text, the name, and returns nullptr if there is none, which the
    // tests use to check that a row has gone. Look the row up again after an action instead of
    // keeping the pointer, as the list may have been rebuilt.
    TagManagementRow *row(TagManagementView &view, const QString &name)
    {
        for (TagManagementRow *candidate : view.rows()) {
            if (candidate->texts().first() == name)
                return candidate;
        }
        return nullptr;
    }
};

TEST_F(TagManagementViewTest, RowsCarryTheirButtonsAndActByID)
{
    TagDefinitionMO *regulars = define(u"group"_s, u"Stammkunde"_s);
    assign(regulars, client);
    TagDefinitionMO *later = define(u"group"_s, u"Später"_s);
    // A high sort index puts this group behind "Stammkunde", which makes that one the first row
    // with its up button disabled.
    later->setSortIndex(5);
    context().save();
    define(u"flag"_s, u"Beißt"_s);
    TagManagementView view(repository(), &pins, sync);
    view.show();

    EXPECT_EQ(view.rows().size(), 3);
    TagManagementRow *first = row(view, u"Stammkunde"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->texts(), (QStringList{u"Stammkunde"_s, u"Für: Kunde, Tier, Besuch · 1 Karte"_s}));
    EXPECT_FALSE(first->button(TagManagementRow::upButton)->isEnabled());
    EXPECT_TRUE(first->button(TagManagementRow::downButton)->isEnabled());
    EXPECT_EQ(first->button(TagManagementRow::pinButton)->toolTip(), u"Links als Schnellfilter anheften"_s);
    EXPECT_EQ(first->button(TagManagementRow::editButton)->toolTip(), u"Umbenennen"_s);
    EXPECT_EQ(first->button(TagManagementRow::deleteButton)->toolTip(), u"Mit allen Zuweisungen löschen"_s);
    // Only group rows are given a pin button here; for a flag, button() returns nullptr. The edit
    // tooltip differs too, because a flag's symbol can be changed as well.
    EXPECT_EQ(row(view, u"Beißt"_s)->button(TagManagementRow::pinButton), nullptr);
    EXPECT_EQ(row(view, u"Beißt"_s)->button(TagManagementRow::editButton)->toolTip(),
              u"Umbenennen, Symbol ändern"_s);

    first->button(TagManagementRow::pinButton)->click();
    QApplication::processEvents();
    EXPECT_EQ(pins.pinnedGroups(), QList<QUuid>{*regulars->id()});
    EXPECT_EQ(row(view, u"Stammkunde"_s)->button(TagManagementRow::pinButton)->accessibleName(), u"Losheften"_s);

    row(view, u"Stammkunde"_s)->button(TagManagementRow::downButton)->click();
    QApplication::processEvents();
    // Moving "Stammkunde" down is seen from the other side: "Später" is now the first row.
    EXPECT_EQ(view.rows().first()->texts().first(), u"Später"_s);

    row(view, u"Später"_s)->button(TagManagementRow::archiveButton)->click();
    QApplication::processEvents();
    EXPECT_EQ(row(view, u"Später"_s), nullptr);
    // The archived row is gone until this switch is on, and is expected back right after the
    // click. Its archive button then offers the way back.
    view.archivedSwitch()->click();
    ASSERT_NE(row(view, u"Später"_s), nullptr);
    EXPECT_EQ(row(view, u"Später"_s)->button(TagManagementRow::archiveButton)->text(), u"Reaktivieren"_s);
    EXPECT_TRUE(row(view, u"Später"_s)->texts().contains(u"archiviert"_s));

    row(view, u"Beißt"_s)->button(TagManagementRow::editButton)->click();
    // The form is found as a child of the view, so it must be created with the view as its parent
    // or an ancestor.
    auto *form = view.findChild<TagDefinitionFormView *>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    form->close();

    // Empties the list of shown boxes, so that the comparison below sees the deletion question
    // alone.
    MessageBox::takeShown();
    row(view, u"Stammkunde"_s)->button(TagManagementRow::deleteButton)->click();
    QApplication::processEvents();
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Diese Gruppe ist noch einem Eintrag zugewiesen. Gruppe und alle "
                                         u"Zuweisungen wirklich löschen?"_s,
                                         TagManagementModel::deletionMessage(),
                                         {u"Löschen"_s, u"Abbrechen"_s}}}));
    EXPECT_EQ(row(view, u"Stammkunde"_s), nullptr);
    EXPECT_TRUE(view.noticeLine()->isVisibleTo(&view));
    EXPECT_EQ(view.noticeLine()->text(), u"„Stammkunde“ gelöscht."_s);
    // Deleting the group also removed the pin set earlier in this test.
    EXPECT_TRUE(pins.pinnedGroups().isEmpty());
}

TEST_F(TagManagementViewTest, AProductionStoreBeforeItsFirstSessionBlocksDeletingAndResetting)
{
    // This store replaces the fixture's one for the view, while sync is still the fixture's fake,
    // which has had no session.
    RepositoryStore production(StoreEnvironment::Production);
    addTagDefinition(production.context(), u"group"_s);
    production.context().save();
    TagManagementView view(production.repository, nullptr, sync);
    view.show();

    const QString reason = u"Löschen ist nach dem ersten Abgleich dieser Sitzung möglich – bitte "
                           u"zuerst „Jetzt synchronisieren“."_s;
    ASSERT_EQ(view.rows().size(), 1);
    QAbstractButton *remove = view.rows().first()->button(TagManagementRow::deleteButton);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), reason);
    // The row is a group, yet without a pin store it gets no pin button.
    EXPECT_EQ(view.rows().first()->button(TagManagementRow::pinButton), nullptr);
    EXPECT_FALSE(view.resetButton()->isEnabled());
    // A disabled reset button alone would not explain itself, so the reason must also be visible
    // as text on the page, with the same wording as the delete tooltip.
    EXPECT_TRUE(view.resetReason()->isVisibleTo(&view));
    EXPECT_EQ(view.resetReason()->text(), reason);
}

TEST_F(TagManagementViewTest, TheResetButtonOpensTheSheetAndAFailedPreviewShowsInstead)
{
    assign(define(u"group"_s, u"Stammkunde"_s), client);
    TagManagementView view(repository(), &pins, sync);
    view.show();
    EXPECT_TRUE(view.resetButton()->isEnabled());
    EXPECT_FALSE(view.resetReason()->isVisibleTo(&view));
    EXPECT_FALSE(view.messageLine()->isVisibleTo(&view));

    view.resetButton()->click();
    ASSERT_NE(view.resetSheet(), nullptr);
    EXPECT_TRUE(view.resetSheet()->isVisible());
    // This is the button inside the sheet, not the one on the page that opened it. Once events are
    // processed the sheet must be gone and resetSheet() null again.
    view.resetSheet()->resetButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(view.resetSheet(), nullptr);
    // The counts match the setup: one group, assigned once to the client.
    EXPECT_EQ(view.noticeLine()->text(), u"Zurückgesetzt: 1 Gruppe, 0 Flags, 0 alte Farbmarkierungen, 1 "
                                         u"Zuweisung. Wird mit dem nächsten Abgleich übertragen."_s);
    EXPECT_TRUE(view.rows().isEmpty());

    // With the store closed, the preview the sheet needs cannot be read. The page must then show a
    // message and open no sheet.
    store.persistence.close();
    view.resetButton()->click();
    EXPECT_EQ(view.resetSheet(), nullptr);
    EXPECT_TRUE(view.messageLine()->isVisibleTo(&view));
    EXPECT_FALSE(view.messageLine()->text().isEmpty());
}

TEST_F(TagManagementViewTest, Screenshots)
{
    const Seeded seeded = seedOrganisation();
    pins.togglePin(seeded.regulars);

    ViewShots::shootLightAndDark([&](const QString &suffix) {
        TagManagementView view(repository(), &pins, sync);
        view.archivedSwitch()->setChecked(true);
        // Archiving and reactivating ends where it began, so a further run of this callback finds
        // the same list. The call with an unknown id comes last because it leaves an error message
        // for the picture.
        view.model().setArchived(seeded.scissors, true);
        view.model().setArchived(seeded.scissors, false);
        view.model().setArchived(QUuid::createUuid(), true);
        view.resize(760, 1100);
        EXPECT_TRUE(view.archivedSwitch()->isChecked());
        EXPECT_FALSE(view.rows().isEmpty());
        ViewShots::shoot(*view.widget(), u"organisation-page"_s + suffix);

        // One sheet with counts and a reason that holds the reset back, then one with neither. The
        // empty callbacks mean that neither sheet can reset anything.
        OrganisationResetSheet sheet({2, 1, 0, 3}, u"Zuerst synchronisieren: 3 offen, 0 Konflikte, 1 "
                                                     u"nicht übertragen."_s, [] {});
        ViewShots::shoot(sheet, u"organisation-reset-sheet"_s + suffix);
        OrganisationResetSheet empty({}, std::nullopt, [] {});
        ViewShots::shoot(empty, u"organisation-reset-empty"_s + suffix);
    });
}

} // namespace
