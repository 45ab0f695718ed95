#include "FlowWorkGate.h"
#include "ImportFlowSupport.h"

#include "app/MainSplitView.h"
#include "app/MainWindow.h"
#include "domain/importplan/ImportDispute.h"
#include "domain/importplan/ImportPlan.h"
#include "features/clients/ClientListView.h"
#include "features/import/ImportDisputeDelegate.h"
#include "features/import/ImportDisputesModel.h"
#include "features/import/ImportDisputesSection.h"
#include "features/import/ImportPageModel.h"
#include "features/import/ImportPhaseView.h"
#include "features/import/ImportReviewSection.h"
#include "features/import/ImportSummaryContent.h"
#include "features/import/ImportSummarySection.h"
#include "features/import/ImportView.h"
#include "features/import/ImportWorkflow.h"
#include "features/settings/DataImportPageModel.h"
#include "features/settings/DataImportSettingsView.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/LayoutChecks.h"
#include "features/ViewShots.h"


#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// About a quarter of the generated records end in a question.
constexpr int importFlowRecords = 700;
// Enough for every section of the page, and for cat breeds that a dog table contradicts.
constexpr int importFlowSmallRecords = 200;

/** The dispute rows of the list, headings left out. */
QList<int> importFlowDisputeRows(const ImportDisputesModel &model)
{
    QList<int> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        if (!model.index(row).data(ImportDisputesModel::DisputeIDRole).toString().isEmpty())
            rows.append(row);
    return rows;
}

/** Whether the user sees the widget whole in the scrolling page's viewport. */
bool importFlowInView(const QScrollArea &page, const QWidget &widget)
{
    const QRect shown(widget.mapTo(page.viewport(), QPoint(0, 0)), widget.size());
    return LayoutChecks::seen(widget) && page.viewport()->rect().contains(shown);
}

/** Where the widget lies in its window, as the user sees it move. */
int importFlowTop(const QWidget &widget)
{
    return widget.mapTo(widget.window(), QPoint(0, 0)).y();
}

class ImportFlowTest : public ImportFlowBase
{
protected:
    explicit ImportFlowTest(StoreSelection selection = StoreSelection::Development)
        : ImportFlowBase(selection)
    {
    }

    QString chosen(const QString &disputeID) const
    {
        for (const ImportDispute &dispute : workflow().plan()->disputes)
            if (dispute.id == disputeID)
                return dispute.chosen;
        return {};
    }
};

TEST_F(ImportFlowTest, AnExportIsReviewedAppliedAndItsBackupRestoredFromTheWindow)
{
    // To the import review's store, from the data page.
    ASSERT_TRUE(flow.openImportReview());

    // The chooser opens in the export's folder, where its name is typed.
    const QString path = importFlowExport(flow.sandbox(), importFlowRecords, [](ZipBuilder &zip) {
        // A page the overview misses: read all the same, with a warning that names it.
        zip.file(u"Hunde/Extra.html"_s, NotionExportFixture::recordPage(u"extra-1"_s, NotionExportFixture::allHeaders(),
                                                                        NotionExportFixture::cells(u"-extra"_s))
                                             .toUtf8());
    });
    ASSERT_TRUE(FlowWindow::chooseFile(ImportPageModel::chooseButton(), u"exportChooser"_s, path));
    ASSERT_TRUE(FlowWindow::waitFor([&] { return planSettled(); })) << workflow().phase().message().toStdString();
    ASSERT_EQ(workflow().phase(), ImportPhase::ready()) << workflow().phase().message().toStdString();
    const qsizetype disputeCount = workflow().plan()->disputes.size();
    EXPECT_GE(disputeCount, 100);
    EXPECT_LE(disputeCount, 500);

    // In the usual window and in the smallest one, nothing on the page lies over another or is
    // squeezed; the summary's footer stays under its warnings, which name the page the overview
    // misses.
    const QSize usual = flow.window().size();
    const QString footerText = ImportSummaryContent::section(*workflow().plan()).footer;
    const auto footer = [&]() -> const QLabel * {
        for (const QLabel *label : page()->summarySection()->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == footerText)
                return label;
        }
        return nullptr;
    };
    for (const QSize size : {QSize(1280, 800), QSize(900, 599)}) {
        flow.window().resize(size);
        const auto *warnings = page()->summarySection()->findChild<QListView *>(u"summaryWarnings"_s);
        ASSERT_NE(warnings, nullptr);
        EXPECT_TRUE(FlowWindow::waitFor([&] {
            return warnings->isVisible() && footer() && LayoutChecks::pageFaults(*page()).isEmpty();
        })) << LayoutChecks::pageFaults(*page()).join(u" | "_s).toStdString();
        ASSERT_NE(footer(), nullptr);
        EXPECT_GT(footer()->geometry().top(), warnings->geometry().bottom());
        EXPECT_EQ(warnings->model()->index(0, 0).data().toString(),
                  u"Eine Seite mit Inhalt fehlt in der Übersicht; sie wurde trotzdem gelesen "
                  u"(„Name-extra“, Seite „Extra.html“)."_s);
        const QString name = u"import-flow-"_s + QString::number(size.width());
        ViewShots::shoot(flow.window(), name, false);
        ViewShots::shoot(*page()->widget(), name + u"-page"_s, false);
    }
    flow.window().resize(usual);

    ImportDisputesSection *disputes = page()->disputesSection();
    ASSERT_TRUE(disputes->isVisible());
    EXPECT_EQ(disputes->header(), ImportPageModel::disputesHeader(disputeCount));
    QListView *list = disputes->list();
    ASSERT_GE(importFlowDisputeRows(*disputes->model()).size(), 4);

    // Two answers by keyboard: a click puts the focus on the first, the rest are keys.
    QStringList picked;
    const QModelIndex first = disputes->model()->index(importFlowDisputeRows(*disputes->model()).first());
    list->scrollTo(first);
    FlowWindow::click(list->viewport(), list->visualRect(first).topLeft() + QPoint(8, 8));
    ASSERT_TRUE(list->hasFocus());
    for (int answered = 0; answered < 2; ++answered) {
        if (answered > 0) {
            QTest::keyClick(list, Qt::Key_Down);
            while (list->currentIndex().data(ImportDisputesModel::IsHeadingRole).toBool())
                QTest::keyClick(list, Qt::Key_Down);
        }
        const QString disputeID = list->currentIndex().data(ImportDisputesModel::DisputeIDRole).toString();
        const QString before = chosen(disputeID);
        QTest::keyClick(list, Qt::Key_Return);
        QMenu *picker = disputes->pickerMenu();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(FlowWindow::waitFor([picker] { return picker->isVisible(); }));
        QTest::keyClick(picker, Qt::Key_Down);
        QTest::keyClick(picker, Qt::Key_Return);
        ASSERT_TRUE(FlowWindow::waitFor([&] { return planSettled() && chosen(disputeID) != before; }))
            << disputeID.toStdString();
        picked.append(disputeID);
    }

    // Two by mouse, further down the list: the picker, then another option. Each answer plans
    // anew, which may take other questions with it.
    for (const bool last : {false, true}) {
        const QList<int> open = importFlowDisputeRows(*disputes->model());
        const QModelIndex index = disputes->model()->index(last ? open.last() : open[open.size() / 2]);
        const QString disputeID = index.data(ImportDisputesModel::DisputeIDRole).toString();
        const QString before = chosen(disputeID);
        list->scrollTo(index);
        const QRect pickerRect = ImportDisputeDelegate::pickerRect(list->visualRect(index), index, list->font());
        ASSERT_FALSE(pickerRect.isEmpty());
        FlowWindow::click(list->viewport(), pickerRect.center());
        QMenu *picker = disputes->pickerMenu();
        ASSERT_NE(picker, nullptr);
        QAction *other = nullptr;
        for (QAction *action : picker->actions())
            if (!action->isSeparator() && !action->isChecked() && action->isEnabled())
                other = action;
        ASSERT_NE(other, nullptr);
        FlowWindow::click(picker, picker->actionGeometry(other).center());
        ASSERT_TRUE(FlowWindow::waitFor([&] { return planSettled() && chosen(disputeID) != before; }))
            << disputeID.toStdString();
        picked.append(disputeID);
    }
    EXPECT_EQ(picked.size(), 4);
    EXPECT_EQ(picked.removeDuplicates(), 0);

    // Applied through the real question. The answer returns at once: the page stays and shows
    // the apply's progress; then the store reopens and the page made anew shows the outcome.
    ASSERT_TRUE(flow.clickButton(ImportPageModel::applyButton()));
    const QPointer<ImportView> asked = page();
    ASSERT_TRUE(flow.answer(ImportPageModel::applyQuestion(), ImportPageModel::applyConfirmButton()));
    EXPECT_TRUE(asked && workflow().phase() == ImportPhase::applying()
                && asked->phaseView()->progressBar()->isVisible() && !asked->applyButton()->isEnabled())
        << "the answer ran the whole apply, and the page went under it";
    ASSERT_TRUE(FlowWindow::waitFor([&] {
        return workflow().phase().kind() == ImportPhase::Kind::Applied && page() && page()->isVisible()
               && page()->phaseView()->success()->isVisible() && !page()->reviewSection()->lines().isEmpty()
               && page()->reviewSection()->lines().last().kind == ImportReviewContent::Line::Kind::Batch;
    })) << workflow().phase().message().toStdString();
    const QString backupID = workflow().phase().backupID();
    EXPECT_FALSE(backupID.isEmpty());
    EXPECT_GT(workflow().phase().result().clientsCreated, 0);
    ASSERT_TRUE(flow.goTo(SidebarSection::Clients));
    ASSERT_TRUE(FlowWindow::waitFor([&] {
        const auto *clients = flow.page<ClientListView>();
        return clients && clients->list()->model()->rowCount() > 0;
    }));

    // The backup made before the apply goes back in place from the data page.
    auto *data = flow.openSettings<DataImportSettingsView>(DataImportSettingsView::navigationTitle());
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return data->restoreButton(backupID) != nullptr; }));
    const QPoint clicked = data->restoreButton(backupID)->mapTo(&flow.window(), QPoint(0, 0));
    FlowWindow::click(data->restoreButton(backupID));
    const QPointer<MainSplitView> shown = flow.content();
    const QPointer<DataImportSettingsView> restoring = data;
    ASSERT_TRUE(flow.answer(DataImportPageModel::restoreTitle(), u"Wiederherstellen"_s));
    EXPECT_TRUE(restoring && restoring->model().isRestoring() && restoring->restoreProgress()->isVisible())
        << "the answer ran the whole restore, and the page went under it";
    ASSERT_TRUE(flow.waitForNewContent(shown));
    // The window built anew opens on the data page, which says which backup is in place now.
    auto *restored = FlowWindow::waitForWidget<InlineNotice>(u"restoredNotice"_s);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->text().startsWith(u"Wiederhergestellt aus der Sicherung „"_s + backupID + u"“ vom "_s))
        << restored->text().toStdString();
    ViewShots::shoot(flow.window(), u"import-flow-restored"_s, false);
    // What the user clicked lies where it was: the notice takes no room above the backups.
    auto *again = flow.page<DataImportSettingsView>() ? flow.page<DataImportSettingsView>()
                                                      : FlowWindow::shownOf<DataImportSettingsView>();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return again->restoreButton(backupID) != nullptr; }));
    EXPECT_EQ(again->restoreButton(backupID)->mapTo(&flow.window(), QPoint(0, 0)), clicked);

    // Work goes on in the restored store: none of the imported clients are there.
    ASSERT_TRUE(flow.goTo(SidebarSection::Clients));
    auto *clients = flow.page<ClientListView>();
    ASSERT_NE(clients, nullptr);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return clients->overlay()->isVisible(); }));
    EXPECT_EQ(clients->list()->model()->rowCount(), 0);
    ASSERT_TRUE(flow.goTo(SidebarSection::ImportReview));
    EXPECT_EQ(workflow().phase(), ImportPhase::idle());
}

/** On the import review's store from the start, with a small export read. */
class ImportPageFlowTest : public ImportFlowTest
{
protected:
    ImportPageFlowTest() : ImportFlowTest(StoreSelection::ImportReview) {}

    void SetUp() override
    {
        ASSERT_TRUE(flow.goTo(SidebarSection::ImportReview));
        workflow().load(importFlowExport(flow.sandbox(), importFlowSmallRecords));
        ASSERT_TRUE(FlowWindow::waitFor([&] { return planSettled(); }))
            << workflow().phase().message().toStdString();
        ASSERT_EQ(workflow().phase(), ImportPhase::ready()) << workflow().phase().message().toStdString();
    }
};

TEST_F(ImportPageFlowTest, WhileAPlanIsAppliedOrABackupRestoredItsProgressStaysWhereTheUserLooks)
{
    // The user has scrolled down to the button and confirms there.
    ImportView *applying = page();
    applying->ensureWidgetVisible(applying->applyButton());
    ASSERT_TRUE(FlowWindow::waitFor([&] { return importFlowInView(*applying, *applying->applyButton()); }));
    const int buttonTop = importFlowTop(*applying->applyButton());
    std::optional<FlowWorkGate> gate(std::in_place, FlowWorkGate::applyFolder());
    ASSERT_TRUE(flow.clickButton(ImportPageModel::applyButton()));
    ASSERT_TRUE(flow.answer(ImportPageModel::applyQuestion(), ImportPageModel::applyConfirmButton()));
    ASSERT_TRUE(FlowWindow::waitFor([&] { return gate->reached(); }));

    // Held at its backup: the page has not moved, the button waits and says why beside the progress.
    ASSERT_EQ(page(), applying);
    const auto applyShown = [&] {
        return importFlowInView(*applying, *applying->applyProgress()->progressBar())
               && importFlowInView(*applying, *applying->applyProgress()->progressText())
               && std::abs(importFlowTop(*applying->applyButton()) - buttonTop) <= 2;
    };
    EXPECT_TRUE(FlowWindow::waitFor(applyShown)) << importFlowTop(*applying->applyButton()) << " instead of "
                                                 << buttonTop;
    EXPECT_EQ(applying->applyProgress()->progressText()->text(),
              ImportPhaseContent::of(ImportPhase::applying(), nullptr, std::nullopt).text);
    EXPECT_FALSE(applying->applyButton()->isEnabled());
    EXPECT_TRUE(LayoutChecks::pageFaults(*applying).isEmpty())
        << LayoutChecks::pageFaults(*applying).join(u" | "_s).toStdString();
    ViewShots::shoot(flow.window(), u"import-flow-applying"_s, false);
    gate->open();
    ASSERT_TRUE(FlowWindow::waitFor(
        [&] { return workflow().phase().kind() == ImportPhase::Kind::Applied && page(); }))
        << workflow().phase().message().toStdString();
    gate.reset();
    const QString backupID = workflow().phase().backupID();

    // The restore of that backup, held at its copy, in the smallest window, above the list of
    // a season's earlier backups.
    for (int month = 1; month <= 12; ++month)
        ASSERT_TRUE(QDir(flow.session().locateBackups()())
                        .mkpath(u"2020%1-120000"_s.arg(month * 100 + 1, 4, 10, QChar(u'0'))));
    flow.window().resize(900, 599);
    auto *data = flow.openSettings<DataImportSettingsView>(DataImportSettingsView::navigationTitle());
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(FlowWindow::waitFor(
        [&] { return data->restoreButton(backupID) != nullptr && data->model().overviewLoaded(); }));
    auto *dataPage = data->findChild<QScrollArea *>();
    ASSERT_NE(dataPage, nullptr);
    dataPage->ensureWidgetVisible(data->restoreButton(backupID));
    ASSERT_TRUE(FlowWindow::waitFor([&] { return importFlowInView(*dataPage, *data->restoreButton(backupID)); }));
    gate.emplace(FlowWorkGate::restoreFolder());
    FlowWindow::click(data->restoreButton(backupID));
    const QPointer<MainSplitView> shown = flow.content();
    ASSERT_TRUE(flow.answer(DataImportPageModel::restoreTitle(), u"Wiederherstellen"_s));
    ASSERT_TRUE(FlowWindow::waitFor([&] { return gate->reached(); }));
    const auto restoreShown = [&] {
        QPushButton *button = data->restoreButton(backupID);
        return button && !button->isEnabled() && importFlowInView(*dataPage, *data->restoreProgress())
               && importFlowInView(*dataPage, *data->restoreStatus())
               && importFlowInView(*dataPage, *button) && LayoutChecks::pageFaults(*dataPage).isEmpty();
    };
    EXPECT_TRUE(FlowWindow::waitFor(restoreShown)) << LayoutChecks::pageFaults(*dataPage).join(u" | "_s).toStdString();
    EXPECT_EQ(data->restoreStatus()->text(), DataImportPageModel::restoringText());
    ViewShots::shoot(flow.window(), u"import-flow-restoring"_s, false);
    gate->open();
    ASSERT_TRUE(flow.waitForNewContent(shown));
}

TEST_F(ImportPageFlowTest, AnAnsweredQuestionStaysWhereItIsWhileThePageChangesAroundIt)
{
    ImportView *shown = page();
    ImportDisputesSection *disputes = shown->disputesSection();
    QListView *list = disputes->list();
    QString speciesID;
    for (const ImportDispute &dispute : workflow().plan()->disputes)
        if (dispute.kind == ImportDispute::Kind::SourceSpecies)
            speciesID = dispute.id;
    ASSERT_FALSE(speciesID.isEmpty());
    const auto row = [&] { return disputes->model()->index(disputes->model()->rowOf(speciesID)); };
    const auto rowTop = [&] {
        return list->viewport()->mapTo(&flow.window(), list->visualRect(row()).topLeft()).y();
    };
    // Any blank band, squeezed or overlapping widget the page shows on its way to the new plan.
    QStringList faults;
    QTimer everyTurn;
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        faults += LayoutChecks::pageFaults(*shown) + LayoutChecks::gaps(*shown->widget(), 30);
        for (const QWidget *section : shown->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (section->isVisible())
                faults += LayoutChecks::gaps(*section, 12);
    });

    // "Hund" turns the export's cat breeds into contradictions above the list; "Unbekannt
    // lassen" takes them away again, in the smallest window.
    for (const QString &answer : {u"dog"_s, u"unknown"_s}) {
        if (answer == u"unknown"_s)
            flow.window().resize(900, 599);
        // Scrolled so that the question lies a third down the window.
        shown->ensureWidgetVisible(list, 0, shown->viewport()->height() / 3);
        list->scrollTo(row());
        ASSERT_TRUE(FlowWindow::waitFor([&] {
            const QRect inList = list->visualRect(row());
            const QRect inPage(list->viewport()->mapTo(shown->viewport(), inList.topLeft()), inList.size());
            return list->viewport()->rect().contains(inList) && shown->viewport()->rect().contains(inPage);
        }));
        const QStringList contradictions = workflow().plan()->contradictions;
        const int before = rowTop();

        FlowWindow::click(list->viewport(),
                          ImportDisputeDelegate::pickerRect(list->visualRect(row()), row(), list->font()).center());
        QMenu *picker = disputes->pickerMenu();
        ASSERT_NE(picker, nullptr);
        QString label;
        for (const ImportDispute &dispute : workflow().plan()->disputes)
            for (const ImportDispute::Option &option : dispute.options)
                if (dispute.id == speciesID && option.id == answer)
                    label = option.label;
        ASSERT_FALSE(label.isEmpty());
        QAction *picked = nullptr;
        for (QAction *action : picker->actions())
            if (action->text().startsWith(label))
                picked = action;
        ASSERT_NE(picked, nullptr);
        faults.clear();
        everyTurn.start(0);
        FlowWindow::click(picker, picker->actionGeometry(picked).center());
        ASSERT_TRUE(FlowWindow::waitFor([&] { return planSettled() && chosen(speciesID) == answer; }));
        EXPECT_NE(workflow().plan()->contradictions.size(), contradictions.size()) << answer.toStdString();

        // Once the page has taken the plan, the row is where it was.
        EXPECT_TRUE(FlowWindow::waitFor([&] { return std::abs(rowTop() - before) <= 2; }))
            << answer.toStdString() << ": " << rowTop() << " instead of " << before;
        everyTurn.stop();
        faults.removeDuplicates();
        EXPECT_TRUE(faults.isEmpty()) << answer.toStdString() << ": " << faults.join(u" | "_s).toStdString();
        ViewShots::shoot(flow.window(), u"import-flow-answered-"_s + answer, false);
    }
}

} // namespace
