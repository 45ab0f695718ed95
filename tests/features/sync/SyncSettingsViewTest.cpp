/*
 * Tests the settings page through its widgets, which are looked up by object name, as a user would
 * type, click and read them. A test first prepares the engine and the store, then calls
 * makeView(), and reads the page through shows() and rows(). Counters are read when the page is
 * made and again when it is shown, so rows written in between appear after show(). Passes run from
 * the event loop, so the tests wait for a visible sign of one before they wait for its end.
 */
#include "features/sync/SyncSettingsView.h"

#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/StatusLine.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoredObject.h"
#include "engine/SyncEngine.h"

#include "features/ViewShots.h"
#include "engine/EngineHarness.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The engine starts without a token. Tests that need a stored one call harness.configure() before
// they make the view.
class SyncSettingsViewTest : public testing::Test
{
protected:
    SyncSettingsViewTest()
    {
        harness.makeEngine();
    }

    // The view is made on demand, so that a test can fill the store first. A second call destroys
    // the former view, and pointers got from child() before it must not be used any more.
    SyncSettingsView &makeView()
    {
        view = std::make_unique<SyncSettingsView>(new SyncSettingsModel(*harness.engine, nullptr));
        view->resize(640, 900);
        return *view;
    }

    // Finds a button unless another widget type is given. A wrong name is reported with the name
    // itself, and the null pointer is then returned, because EXPECT does not stop the test.
    template <typename Widget = QPushButton>
    Widget *child(const QString &name) const
    {
        auto *widget = view->findChild<Widget *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // isVisibleTo() asks whether the widget would be visible if the page were, so this also works
    // before show().
    bool shows(const QString &name) const { return child<QWidget>(name)->isVisibleTo(view.get()); }

    /** "label: value" of the visible labelled rows of a section, one a line. */
    std::string rows(const QString &section) const
    {
        QCoreApplication::processEvents(); // rows added to a shown page show from the event loop
        QStringList texts;
        const QFormLayout *layout = child<FormSection>(section)->formLayout();
        for (int row = 0; row < layout->rowCount(); ++row) {
            // itemAt() gives null where a row has no item in that role, for example when one
            // widget spans the row, hence the checks below.
            const QLayoutItem *label = layout->itemAt(row, QFormLayout::LabelRole);
            const QLayoutItem *field = layout->itemAt(row, QFormLayout::FieldRole);
            const auto *title = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
            const auto *value = field ? qobject_cast<QLabel *>(field->widget()) : nullptr;
            // Rows with a button or an input field instead of two labels are left out, and so are
            // hidden rows.
            if (title && value && title->isVisibleTo(view.get()))
                texts.append(title->text() + u": "_s + value->text());
        }
        return texts.join(u'\n').toStdString();
    }

    /** A kept conflict, a parked event and old shop data, as a pass may leave them. */
    void addLedgerRows()
    {
        StoreContext &context = harness.store.context();
        // One type counts as an open conflict, the other as an old shop conflict, so each of the
        // two counters rises by one.
        for (const QString &type : {u"pet"_s, u"shopSale"_s}) {
            StoredObject *conflict = context.insert(u"SyncConflict");
            conflict->setValue(u"entityType", type);
            conflict->setValue(u"serverRevision", 1);
        }
        // The same split for events: one is listed as not applicable, the other as an old shop
        // event.
        for (const QString &type : {u"boat"_s, u"shopStockMovement"_s}) {
            StoredObject *event = context.insert(u"SyncInboxEvent");
            event->setValue(u"entityType", type);
            event->setValue(u"cursor", 1);
        }
        ASSERT_TRUE(context.save());
    }

    // Ends at once if no pass has begun, so callers first wait for a sign of its start.
    void waitForThePass()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.engine->isRunning(); }, 20000));
    }

    EngineHarness harness;
    std::unique_ptr<SyncSettingsView> view;
};

TEST_F(SyncSettingsViewTest, SavesATypedTokenOnReturnAndShowsItStored)
{
    makeView();
    EXPECT_EQ(SyncSettingsView::navigationTitle(), u"Synchronisation"_s);
    auto *field = child<QLineEdit>(u"tokenField"_s);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(shows(u"tokenField"_s));
    EXPECT_FALSE(shows(u"cancelToken"_s));
    EXPECT_FALSE(shows(u"replaceToken"_s));
    EXPECT_FALSE(child(u"saveToken"_s)->isEnabled());
    EXPECT_FALSE(child(u"checkConnection"_s)->isEnabled());
    EXPECT_FALSE(child(u"syncNow"_s)->isEnabled());

    // Samples both buttons at each engine change during the pass. One true entry would mean that a
    // second pass could be started meanwhile.
    QList<bool> enabledWhileRunning;
    QObject::connect(harness.engine.get(), &SyncEngine::changed, view.get(), [&] {
        if (harness.engine->isRunning())
            enabledWhileRunning.append(child(u"checkConnection"_s)->isEnabled()
                                       || child(u"syncNow"_s)->isEnabled());
    });
    QTest::keyClicks(field, QString(EngineHarness::token));
    EXPECT_TRUE(child(u"saveToken"_s)->isEnabled());
    // Return in the field saves just as the button does.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().message().has_value(); }));

    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(shows(u"tokenField"_s));
    EXPECT_TRUE(shows(u"replaceToken"_s));
    EXPECT_EQ(child<QLabel>(u"tokenMessage"_s)->text(), u"Gerätezugang gespeichert."_s);
    EXPECT_EQ(rows(u"tokenSection"_s), "Gerätezugang: im Schlüsselbund gespeichert");
    // The request shows that the check started by saving is under way; the wait for its end would
    // otherwise be able to return too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.received(u"/api/v1/session"_s).isEmpty(); }));
    waitForThePass();
    // Without at least one sample the next check would hold for an empty list.
    EXPECT_FALSE(enabledWhileRunning.isEmpty());
    EXPECT_FALSE(enabledWhileRunning.contains(true));
    EXPECT_TRUE(child(u"checkConnection"_s)->isEnabled());
    EXPECT_TRUE(child(u"syncNow"_s)->isEnabled());

    child(u"replaceToken"_s)->click();
    EXPECT_TRUE(shows(u"tokenField"_s));
    EXPECT_TRUE(shows(u"cancelToken"_s));
    EXPECT_EQ(child(u"saveToken"_s)->text(), u"Gerätezugang ersetzen"_s);
    // Escape must leave the replacement and also throw away the text typed so far.
    QTest::keyClicks(field, u"x"_s);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(shows(u"tokenField"_s));
    EXPECT_EQ(view->model().tokenText(), QString());
}

TEST_F(SyncSettingsViewTest, RefreshesTheCountersWhenShownAndOffersTheConflicts)
{
    harness.configure();
    makeView();
    EXPECT_FALSE(shows(u"showConflicts"_s));
    EXPECT_EQ(rows(u"statusSection"_s),
              "Ausstehende Änderungen: 0\nFehlerhafte Änderungen: 0\nOffene Konflikte: 0");
    EXPECT_EQ(child<StatusLine>(u"syncStatus"_s)->text(), u"Bereit."_s);

    // Written straight to the store after the page was made, so the counters stay at zero until
    // show() refreshes them.
    addLedgerRows();
    view->show();
    // The pet conflict and the boat event give the two ones at the top, the shop conflict and shop
    // event those at the bottom. No old shop change was added, but its row is listed with 0
    // because the group appears as a whole.
    EXPECT_EQ(rows(u"statusSection"_s),
              "Ausstehende Änderungen: 0\nFehlerhafte Änderungen: 0\nOffene Konflikte: 1\n"
              "Nicht anwendbare Server-Ereignisse: 1\n"
              "Alte Shop-Änderungen (aufbewahrt, nie gesendet): 0\n"
              "Alte Shop-Konflikte (aufbewahrt, nicht zu entscheiden): 1\n"
              "Alte Shop-Ereignisse (aufbewahrt, nie angewandt): 1");
    // The rows are added to a page that is already there, so each label that is not hidden must
    // have been given a real height.
    for (const QLabel *label : child<FormSection>(u"statusSection"_s)->findChildren<QLabel *>())
        EXPECT_TRUE(label->isHidden() || label->height() > 0) << label->text().toStdString();
    ASSERT_TRUE(shows(u"showConflicts"_s));
    EXPECT_FALSE(shows(u"showFailedChanges"_s));
    // The click ends in a signal of the model; opening the list is left to whoever is connected to
    // it.
    QSignalSpy requests(&view->model(), &SyncSettingsModel::conflictsRequested);
    child(u"showConflicts"_s)->click();
    EXPECT_EQ(requests.count(), 1);
}

TEST_F(SyncSettingsViewTest, FailedChangesHaveTheirOwnWayInAndNoConflictsButton)
{
    harness.configure();
    harness.commitChange();
    StoreContext &context = harness.store.context();
    // The committed change is turned into a failed one by hand. It therefore moves from the
    // pending counter, which is 0 below, to the failed counter, which is 1.
    context.fetchFirst(FetchRequest(u"PendingMutation"_s))->setValue(u"state", u"failed"_s);
    ASSERT_TRUE(context.save());

    makeView();
    view->show();

    EXPECT_EQ(rows(u"statusSection"_s),
              "Ausstehende Änderungen: 0\nFehlerhafte Änderungen: 1\nOffene Konflikte: 0");
    // A failed change is not a conflict, so it must not bring up the button for conflicts.
    EXPECT_FALSE(shows(u"showConflicts"_s));
    ASSERT_TRUE(shows(u"showFailedChanges"_s));
    EXPECT_EQ(child(u"showFailedChanges"_s)->text(), u"Fehlerhafte Änderungen anzeigen"_s);
    QSignalSpy requests(&view->model(), &SyncSettingsModel::failedChangesRequested);
    child(u"showFailedChanges"_s)->click();
    EXPECT_EQ(requests.count(), 1);
}

TEST_F(SyncSettingsViewTest, ShowsAProvisioningProblemOnlyWhileThereIsOne)
{
    makeView();
    EXPECT_FALSE(shows(u"provisioningProblem"_s));
    const QString problem = u"Die Datei „Profil-A.token“ enthält keinen gültigen Gerätezugang."_s;
    view->model().setProvisioningProblem(problem);
    EXPECT_TRUE(shows(u"provisioningProblem"_s));
    EXPECT_EQ(child<InlineNotice>(u"provisioningProblem"_s)->text(), problem);
    // An empty text takes the notice away again.
    view->model().setProvisioningProblem({});
    EXPECT_FALSE(shows(u"provisioningProblem"_s));
}

TEST_F(SyncSettingsViewTest, Screenshots)
{
    harness.configure();
    // A pass that ends Connected, so the picture shows a good connection beside the counters.
    EXPECT_EQ(harness.run(true).kind(), SyncPhase::Kind::Connected);
    addLedgerRows();
    // Each colour scheme gets a new view, made while that scheme is in force.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        makeView();
        view->show();
        QCoreApplication::processEvents();
        ViewShots::shoot(*view, u"sync-settings-stored"_s + suffix, false);
    });

    // A second harness that was never given a token, so the page shows the entry field.
    EngineHarness fresh;
    fresh.makeEngine();
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        SyncSettingsView entry(new SyncSettingsModel(*fresh.engine, nullptr));
        entry.resize(640, 900);
        // Too short on purpose: the picture then shows the refusal together with the provisioning
        // notice.
        entry.model().setTokenText(u"zu kurz"_s);
        entry.model().saveToken();
        // ASSERT leaves just this lambda, so on a timeout the picture is skipped and the test goes
        // on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return entry.model().message().has_value(); }));
        entry.model().setProvisioningProblem(
            u"Die Datei „Profil-A.token“ enthält keinen gültigen Gerätezugang."_s);
        entry.show();
        QCoreApplication::processEvents();
        ViewShots::shoot(entry, u"sync-settings-entry"_s + suffix, false);
    });
}

} // namespace
