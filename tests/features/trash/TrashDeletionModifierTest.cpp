/*
 * Follows a card's deletion from the menu entry through the confirmation question to the saved
 * trash entry, and checks what each stage shows. The fixture attaches the modifier to a window and
 * gets back the flow, which the menu entry is built from and which signals a finished delete. A
 * test either scripts the answer through MessageBox beforehand or operates the QMessageBox that
 * the modifier opens. Tests switch the members of `sync` between steps, because the gate and the
 * wording are read from it as the delete goes on.
 */
#include "TrashScreenFixture.h"

#include "features/shared/menus/LiveMenu.h"
#include "features/shared/menus/MenuButton.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/PlainToolTip.h"
#include "features/trash/DeleteMenuButton.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/trash/TrashDeletionModifier.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "support/TestSupport.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/**
 * A stand-in for the client card that comes later: its menu holds the delete entry, and the
 * card attaches the modifier as every host of a delete does. The store syncs; its server
 * offers the trash until a test takes it away.
 */
class TrashDeletionWindowTest : public TrashScreenFixture
{
protected:
    TrashDeletionWindowTest() : TrashScreenFixture(StoreEnvironment::SyncTest)
    {
        // A SyncTest store refuses deletes while the server's features are unknown or lack the
        // trash, so this is set for the tests to start from an open gate.
        sync.features = QSet<QString>{u"trash"_s};
        flow = TrashDeletionModifier::attach(&window, store.repository, sync);
        modifier = window.findChild<TrashDeletionModifier *>();
        menu = new LiveMenu(
            [this] {
                return QList<MenuEntry>{DeleteMenuButton::entry(u"Kunde löschen …"_s,
                                                                TrashRootType::Client, client,
                                                                *flow)};
            },
            &window);
        auto *layout = new QVBoxLayout(&window);
        auto *name = new QLabel(u"Anna Muster"_s);
        name->setTextFormat(Qt::PlainText);
        layout->addWidget(name);
        layout->addWidget(new MenuButton(menu));
        QObject::connect(flow, &TrashDeletionFlow::deleted, flow,
                         [this](const DeletionPreview &preview) { deleted.append(preview); });
        window.resize(420, 160);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Scripted answers sit behind static functions and would otherwise carry over into the next
    // test.
    ~TrashDeletionWindowTest() override { MessageBox::reset(); }

    /** The delete entry as the open menu shows it. */
    QAction *deleteAction()
    {
        menu->popup(window.mapToGlobal(QPoint(20, 40)));
        QCoreApplication::processEvents();
        return menu->actions().value(0);
    }
    void chooseDelete()
    {
        QAction *action = deleteAction();
        menu->hide();
        action->trigger();
    }
    QMessageBox *question() const { return qobject_cast<QMessageBox *>(modifier->question()); }

    // Destroyed before the base class's store and sync, so the modifier, a child of this window,
    // goes before the objects it was attached with.
    QWidget window;
    TrashDeletionFlow *flow = nullptr;
    TrashDeletionModifier *modifier = nullptr;
    LiveMenu *menu = nullptr;
    QList<DeletionPreview> deleted;
};

TEST_F(TrashDeletionWindowTest, TheEntryIsDisabledWithTheReasonWhileRefused)
{
    QAction *action = deleteAction();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), u"Kunde löschen …"_s);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->toolTip(),
              PlainToolTip::html(u"In den Papierkorb legen (7 Tage wiederherstellbar)"_s));
    EXPECT_TRUE(menu->toolTipsVisible());
    trashShoot(*menu, u"trash-delete-entry"_s);

    sync.features.reset();
    // The action fetched before the refresh is checked after it, so the test relies on the menu
    // updating its actions in place; the refusal then shows while the menu is still open.
    menu->refresh();
    EXPECT_FALSE(action->isEnabled());
    EXPECT_EQ(action->toolTip(), PlainToolTip::html(serverTrashRefusal()));
    menu->hide();
}

TEST_F(TrashDeletionWindowTest, ConfirmedThroughTheSeamTheCardMoves)
{
    // Has to come before the entry is chosen: the box is answered inside chooseDelete(), so the
    // shown box and the deletion can be read right after it.
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    chooseDelete();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, u"Kunde „Anna Muster“ löschen?"_s);
    EXPECT_TRUE(shown[0].text.startsWith(
        u"Der Eintrag wird mit 1 Tier und 1 Besuch in den Papierkorb gelegt."_s));
    EXPECT_EQ(shown[0].buttons, (QStringList{u"In den Papierkorb legen"_s, u"Abbrechen"_s}));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].rootID, client);
    // Client, pet and visit leave under a single entry, the client's; the counts in the question
    // are Bello and his one visit.
    EXPECT_EQ(savedEntries(), 1);
    EXPECT_EQ(store.repository.clientDetail(client), std::nullopt);
}

TEST_F(TrashDeletionWindowTest, TheQuestionOpensWithoutWaitingAndEscCancels)
{
    chooseDelete();
    QMessageBox *box = question();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), u"Kunde „Anna Muster“ löschen?"_s);
    EXPECT_EQ(box->informativeText(), flow->confirmationMessage());
    // Cancel is the default, so a stray Return does not delete; the deleting button is found by
    // its role below.
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), u"Abbrechen"_s);
    const QList<QAbstractButton *> destructive = box->buttons();
    const auto confirm = std::find_if(destructive.cbegin(), destructive.cend(), [box](auto *button) {
        return box->buttonRole(button) == QMessageBox::DestructiveRole;
    });
    ASSERT_NE(confirm, destructive.cend());
    EXPECT_EQ((*confirm)->text(), u"In den Papierkorb legen"_s);
    trashShoot(*box, u"trash-confirmation"_s);

    QTest::keyClick(box, Qt::Key_Escape);
    // Escape drops the request as well as the box, with no signal and no entry, so the next choice
    // starts afresh.
    EXPECT_EQ(flow->request(), std::nullopt);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(savedEntries(), 0);

    // Without a server the question promises no deadline.
    sync.server = false;
    chooseDelete();
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(question()->informativeText().contains(u"bis er dort wiederhergestellt oder gelöscht wird"_s));
    trashShoot(*question(), u"trash-confirmation-without-server"_s);
    QTest::keyClick(question(), Qt::Key_Escape);

    chooseDelete();
    ASSERT_NE(question(), nullptr);
    const auto buttons = question()->buttons();
    for (QAbstractButton *button : buttons) {
        if (question()->buttonRole(button) == QMessageBox::DestructiveRole) {
            button->click();
            break;
        }
    }
    // Three questions were opened but two were cancelled, so one deletion is reported.
    EXPECT_EQ(deleted.size(), 1);
    EXPECT_EQ(savedEntries(), 1);
}

TEST_F(TrashDeletionWindowTest, AFailedMoveShowsNichtGeloescht)
{
    // The gate is open when the question appears and closed when it is answered, so the refusal
    // has to come from asking the gate again on confirmation.
    chooseDelete();
    ASSERT_NE(question(), nullptr);
    // The server stopped offering the trash while the question was open.
    sync.features.reset();
    const auto buttons = question()->buttons();
    for (QAbstractButton *button : buttons) {
        if (question()->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    }
    auto *alert = qobject_cast<QMessageBox *>(modifier->failureAlert());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), u"Nicht gelöscht"_s);
    EXPECT_EQ(alert->informativeText(),
              UserFacingMessage::text(CRMError::trashNotAllowed(serverTrashRefusal())));
    trashShoot(*alert, u"trash-delete-failed"_s);
    EXPECT_EQ(savedEntries(), 0);

    alert->close();
    // Runs pending deleteLater() calls, which would otherwise wait for an event loop; closing the
    // alert is expected to have cleared the failure by then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(flow->failure(), std::nullopt);
}

} // namespace
