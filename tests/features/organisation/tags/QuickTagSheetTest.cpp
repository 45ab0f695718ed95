/*
 * Drives the quick tag sheet with simulated keys and clicks, then checks what it shows and which
 * tags the card ends up with. The fixture opens the sheet over a shown host widget and a
 * repository of its own, and keeps a guarded pointer to it. A test works through the raw pointer
 * from present() while the sheet is open; after that it asks isOpen() and reads the result from
 * the store, because closing may destroy the sheet.
 */
#include "TagFormStore.h"
#include "TagSheetShots.h"

#include "features/organisation/tags/ColorChoice.h"
#include "features/organisation/tags/QuickTagPreview.h"
#include "features/organisation/tags/QuickTagSheet.h"
#include "features/organisation/tags/QuickTagSheetModel.h"
#include "features/organisation/tags/TagIconButton.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "features/shared/widgets/InlineNotice.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "support/TestSupport.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class QuickTagSheetTest : public testing::Test
{
protected:
    QuickTagSheetTest()
    {
        host.resize(800, 600);
        host.show();
    }

    QuickTagSheet *present(TagKind kind, const QString &ownerName = u"Anna"_s)
    {
        QuickTagSheet *opened =
            QuickTagSheet::present(tags.repository, {kind, tags.card, ownerName}, &host);
        sheet = opened;
        return opened;
    }
    // Closing may hide the sheet first and delete it later, so a null pointer and a hidden sheet
    // both count as closed.
    bool isOpen() const { return !sheet.isNull() && sheet->isVisible(); }

    // Members are destroyed in reverse order, so the store with its repository outlives the host
    // widget.
    TagFormStore tags;
    QWidget host;
    QPointer<QuickTagSheet> sheet;
};

TEST_F(QuickTagSheetTest, AGroupNamedLikeAnExistingOneIsGivenInstead)
{
    tags.define({.name = u"<i>Stammkunden</i>"_s, .colorKey = u"purple"_s});
    // The registry is shared, so the counts are compared with this starting value rather than with
    // zero.
    const int openForms = OpenFormRegistry::shared().openCount();
    QuickTagSheet *view = present(TagKindValue::Group, u"<b>Anna</b>"_s);
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(OpenFormRegistry::shared().openCount(), openForms + 1);
    EXPECT_TRUE(view->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(view->windowTitle(), u"Neue Gruppe für „<b>Anna</b>“"_s);
    EXPECT_TRUE(view->iconButtons().isEmpty());
    EXPECT_FALSE(view->createButton()->isEnabled());
    EXPECT_FALSE(view->existingLine()->isVisibleTo(view));
    shootTagSheet(*view, u"quick-tag-group-empty"_s);

    // The typed name differs from the stored one by outer spaces and a small s, and still counts
    // as the same group.
    QTest::keyClicks(view->nameField(), u" <i>stammkunden</i> "_s);
    EXPECT_TRUE(view->existingLine()->isVisibleTo(view));
    EXPECT_EQ(view->existingLine()->text(), u"„<i>Stammkunden</i>“ gibt es schon – die vorhandene "
                                            u"Gruppe wird zugewiesen (ihre Farbe bleibt)."_s);
    EXPECT_FALSE(view->colorChoice()->isEnabled());
    EXPECT_TRUE(view->createButton()->isEnabled());
    // A QLabel guesses its text format by default and would render these names as markup, so a
    // label with text must be set to plain text.
    for (const QLabel *label : view->findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    shootTagSheet(*view, u"quick-tag-group-existing"_s);

    EXPECT_TRUE(OpenFormRegistry::shared().hasUnsavedChanges());
    QTest::keyClick(view->nameField(), Qt::Key_Return);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(OpenFormRegistry::shared().openCount(), openForms);
    EXPECT_EQ(tags.cardTagNames(), QStringList{u"<i>Stammkunden</i>"_s});
}

TEST_F(QuickTagSheetTest, AFlagTakesItsSymbolFromTheGrid)
{
    QuickTagSheet *view = present(TagKindValue::Flag);
    // Stops the test here if the grid is too short for at(4) below.
    ASSERT_EQ(view->iconButtons().size(), 14);
    EXPECT_EQ(view->colorChoice(), nullptr);
    EXPECT_TRUE(view->createButton()->isEnabled());
    QAbstractButton *scissors = view->iconButtons().at(4);
    EXPECT_EQ(scissors->accessibleName(), u"Schere"_s);
    QTest::mouseClick(scissors, Qt::LeftButton);
    EXPECT_EQ(view->model().icon(), u"scissors"_s);
    int checked = 0;
    for (const QAbstractButton *button : view->iconButtons())
        checked += button->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(scissors->isChecked());
    EXPECT_EQ(view->preview()->accessibleName(), u"Schere"_s);
    shootTagSheet(*view, u"quick-tag-flag"_s);

    // No name was typed, so the new tag is called Schere after its symbol.
    QTest::mouseClick(view->createButton(), Qt::LeftButton);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(tags.cardTagNames(), QStringList{u"Schere"_s});
}

TEST_F(QuickTagSheetTest, AFailedSaveStaysOpenWithTheInput)
{
    // The trash entry carries the card's own id, so the sheet still opens but creating the tag
    // fails with a deleted client.
    addTrashEntry(tags.store.context(), TrashRootType::Client, tags.card.id());
    tags.store.context().save();
    QuickTagSheet *view = present(TagKindValue::Group);
    QTest::keyClicks(view->nameField(), u"Stammkunden"_s);
    view->colorChoice()->colorButtons().at(3)->click();
    QTest::mouseClick(view->createButton(), Qt::LeftButton);
    ASSERT_TRUE(isOpen());
    EXPECT_TRUE(view->messageLine()->isVisibleTo(view));
    EXPECT_EQ(view->messageLine()->text(),
              UserFacingMessage::text(CRMError::recordDeleted(SyncEntityType::Client)));
    EXPECT_EQ(view->nameField()->text(), u"Stammkunden"_s);
    EXPECT_EQ(view->colorChoice()->selection(), TagColor(TagColorValue::Green));
    shootTagSheet(*view, u"quick-tag-failed"_s);

    QTest::keyClick(view->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(isOpen());
    // Revision 0 means that neither the failed attempt nor closing with Escape counted as a change
    // in the repository.
    EXPECT_EQ(tags.repository.revision(), 0);
}

} // namespace
