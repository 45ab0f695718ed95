/*
 * Opens the real edit dialog for a tag definition and operates it with simulated keys and clicks.
 * The fixture shows a host widget, presents the dialog over it and keeps a guarded pointer, since
 * the dialog is deleted on closing. The tests read the content widgets to see what the model
 * offers, and one of them saves and compares the stored record. They cover a flag with unknown
 * values, a colour marker with fewer controls, and a definition that does not exist.
 */
#include "TagFormStore.h"
#include "TagSheetShots.h"

#include "features/ComboItems.h"

#include "features/organisation/tags/ColorChoice.h"
#include "features/organisation/tags/TagDefinitionFormContent.h"
#include "features/organisation/tags/TagDefinitionFormModel.h"
#include "features/organisation/tags/TagDefinitionFormView.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/widgets/MessageBox.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "support/TestSupport.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TagDefinitionFormViewTest : public testing::Test
{
protected:
    TagDefinitionFormViewTest()
    {
        // Answers message boxes in advance, so that an unexpected question cannot leave the test
        // waiting for a user.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        host.resize(800, 700);
        host.show();
    }
    // The prepared answer is static state and would otherwise carry over into later tests.
    ~TagDefinitionFormViewTest() override { MessageBox::reset(); }

    TagDefinitionFormView *present(const QUuid &id)
    {
        TagDefinitionFormView *view = TagDefinitionFormView::present(tags.repository, id, &host);
        sheet = view;
        return view;
    }

    TagFormStore tags;
    QWidget host;
    QPointer<TagDefinitionFormView> sheet;
};

TEST_F(TagDefinitionFormViewTest, EditsAFlagOfANewerVersionAndSaves)
{
    const QUuid id = tags.define({.kind = u"flag"_s, .name = u"<b>Beißt</b>"_s,
                                  .scopes = u"client,pet,boat"_s, .colorKey = u"orange"_s,
                                  .iconName = u"bolt.fill"_s, .importance = u"urgent"_s});
    TagDefinitionFormView *view = present(id);
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(view->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(view->windowTitle(), u"Flag bearbeiten"_s);
    // Reached through the view, so it must not be used once the dialog has closed.
    const TagDefinitionFormContent &content = view->content();
    EXPECT_FALSE(content.loadError()->isVisibleTo(view));
    EXPECT_EQ(content.nameField()->text(), u"<b>Beißt</b>"_s);
    // A colour marker has no such box and returns null here, so this is checked before the box is
    // used.
    ASSERT_NE(content.importanceBox(), nullptr);
    EXPECT_EQ(comboItems(*content.importanceBox()),
              (QStringList{u"Hinweis"_s, u"Wichtig"_s, u"Unbekannt (urgent)"_s}));
    EXPECT_EQ(content.importanceBox()->currentText(), u"Unbekannt (urgent)"_s);
    // 14 offered symbols plus the stored bolt.fill, which is not among them.
    EXPECT_EQ(content.iconBox()->count(), 15);
    EXPECT_EQ(content.iconBox()->currentText(), u"bolt.fill"_s);
    EXPECT_TRUE(content.colorChoice()->isOptional());
    QStringList scopes;
    // Label and state are joined into one string, so a single comparison checks order, wording and
    // switch position.
    for (const QCheckBox *toggle : content.scopeSwitches())
        scopes.append(toggle->text() + (toggle->isChecked() ? u" an"_s : u" aus"_s));
    EXPECT_EQ(scopes, (QStringList{u"Kunde-Karten an"_s, u"Tier-Karten an"_s, u"Besuch-Karten aus"_s}));
    EXPECT_TRUE(content.unknownScopes()->isVisibleTo(view));
    EXPECT_EQ(content.unknownScopes()->text(),
              u"Weitere Bereiche einer neueren Version bleiben erhalten: boat"_s);
    // Stored text is shown as typed, never as markup.
    for (const QLabel *label : view->findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(view->saveButton()->isEnabled());
    shootTagSheet(*view, u"tag-definition-flag"_s);

    // An emptied name lists its issue and cannot be saved.
    QLineEdit *name = content.nameField()->field();
    // Clearing the field by key press takes the same route as a user's edit, so the issue list and
    // the save button have to react by themselves.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_EQ(content.shownIssues(), QStringList{u"Bitte einen Namen eingeben."_s});
    EXPECT_FALSE(view->saveButton()->isEnabled());
    shootTagSheet(*view, u"tag-definition-issues"_s);

    QTest::keyClicks(name, u"Beißt"_s);
    // Index 2 is the visit switch, which was off in the list above; the colour button at index 0
    // is red.
    content.scopeSwitches().at(2)->click();
    content.colorChoice()->colorButtons().at(0)->click();
    EXPECT_EQ(content.shownIssues(), QStringList());
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    // The dialog may be deleted already or only hidden, so both are accepted. From here on the
    // test uses the store and no longer view.
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    const TagDefinitionRecord stored = *tags.stored(id);
    EXPECT_EQ(stored.name, u"Beißt"_s);
    EXPECT_EQ(stored.color, TagColor(TagColorValue::Red));
    // The new visit scope is placed with the known ones, ahead of the unknown boat, rather than
    // added at the end.
    EXPECT_EQ(stored.scopeRaw, (QStringList{u"client"_s, u"pet"_s, u"visit"_s, u"boat"_s}));
    // Symbol and importance were not touched, so their unknown values must survive the save.
    EXPECT_EQ(stored.iconName, u"bolt.fill"_s);
    EXPECT_EQ(stored.importance->rawValue(), u"urgent"_s);
}

TEST_F(TagDefinitionFormViewTest, AColourMarkerHasNoSymbolAndNeedsItsColour)
{
    TagDefinitionFormView *view = present(tags.define({.kind = u"marker"_s, .name = u"Rückruf"_s,
                                                       .colorKey = u"green"_s}));
    const TagDefinitionFormContent &content = view->content();
    EXPECT_EQ(view->windowTitle(), u"Farbmarkierung bearbeiten"_s);
    // The boxes are not created at all for this kind, so code using these getters has to expect
    // null.
    EXPECT_EQ(content.importanceBox(), nullptr);
    EXPECT_EQ(content.iconBox(), nullptr);
    // A marker consists of its colour, so the choice offers no way to leave it out, unlike the one
    // for a flag.
    EXPECT_FALSE(content.colorChoice()->isOptional());
    EXPECT_FALSE(content.unknownScopes()->isVisibleTo(view));
    shootTagSheet(*view, u"tag-definition-marker"_s);
}

TEST_F(TagDefinitionFormViewTest, AMissingDefinitionShowsOnlyTheLoadError)
{
    // A fresh random id matches no record, yet the dialog still opens and shows the reason in
    // place of the fields.
    TagDefinitionFormView *view = present(QUuid::createUuid());
    const TagDefinitionFormContent &content = view->content();
    EXPECT_TRUE(content.loadError()->isVisibleTo(view));
    EXPECT_EQ(content.loadError()->message(),
              UserFacingMessage::text(CRMError::notFound(SyncEntityType::TagDefinition)));
    EXPECT_FALSE(content.nameField()->isVisibleTo(view));
    EXPECT_FALSE(view->saveButton()->isEnabled());
    shootTagSheet(*view, u"tag-definition-load-error"_s);
    // Nothing typed: "Abbrechen" closes without asking.
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    // The prepared answer would hide a question from the test, so the record of shown boxes is
    // what proves that none appeared.
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

} // namespace
