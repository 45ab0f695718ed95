// The main window over the store of the 5,000-record export after the import, offscreen, in a
// 1280×800 window and in the smallest one, light and dark. BM_MainWindowImportedLayout opens
// the clients, pets and visits with nothing selected and with the records of the longest
// texts selected, and counts the cards that scroll sideways (sideways_cards, target 0) and
// the visit table's amounts and dates that do not fit their columns (cut_figures, target 0);
// it names each in its error. With TANDOR_VIEW_SHOTS set, every state is pictured.
//   tandor_features_bench --benchmark_filter=MainWindowImported
#include "ImportBenchApply.h"
#include "ImportBenchSession.h"

#include "app/CardColumn.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/RootView.h"
#include "domain/dataset/CRMDataset.h"
#include "features/session/AppDependencies.h"
#include "features/shared/brand/AppPalette.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/visits/MoneyCell.h"
#include "features/visits/VisitListView.h"
#include "features/visits/VisitSummaryRow.h"
#include "features/visits/VisitTableCell.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitTableView.h"
#include "repositories/CRMRepository.h"

#include "features/LayoutChecks.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

/** The export applied, as a salon has its store after the import. */
bool mainWindowBenchApply(ImportBenchSession &bench)
{
    // A session that is not ready ends here, before its import workflow is touched.
    if (!bench.ready())
        return false;
    ImportWorkflow &workflow = bench.session.importWorkflow();
    importBenchApply(workflow);
    // The phase is read straight after the apply call, so the import has to be finished by the
    // time that call returns; any other phase counts as a failure.
    if (workflow.phase().kind() != ImportPhase::Kind::Applied)
        return false;
    bench.session.reopenCurrentStore();
    return true;
}

// Returns the id of the row for which the callable gives the greatest number. The comparison is
// strict, so the first of several equal rows wins, and an empty list gives a null id.
template <typename Rows, typename Length>
QUuid mainWindowBenchLongest(const Rows &rows, Length length)
{
    QUuid found;
    // Starting below zero lets a row of length 0 be chosen: with 0 here, a list of rows without
    // any text would give a null id.
    qsizetype longest = -1;
    for (const auto &row : rows) {
        if (const qsizetype size = length(row); size > longest) {
            longest = size;
            found = row.id;
        }
    }
    return found;
}

/** What a picture showed that it should not have. */
struct MainWindowBenchFaults
{
    // Both counts and the names add up over every look, size and state of the run.
    int sidewaysCards = 0;
    int cutFigures = 0;
    QStringList names;
};

// Works out from the column widths whether the widest figures fit, instead of looking at painted
// cells. It adds at most one fault per call, even if the amount and the date are both cut.
void mainWindowBenchCheckTable(VisitTableView &table, const CRMDataset &data, const QString &name,
                               MainWindowBenchFaults &faults)
{
    // The largest amount regardless of sign, so that a big refund counts too: visits of 4500 and
    // -12000 cents give 12000. A visit without an amount counts as 0.
    qint64 largest = 0;
    for (const DatasetVisit &visit : data.visits())
        largest = std::max({largest, visit.amountCents.value_or(0), -visit.amountCents.value_or(0)});
    // The width left for text inside a column, after the cell's own margins. The rectangle can sit
    // at the origin because its position does not matter for the width.
    const auto room = [&table](VisitColumn column) {
        const int number = VisitTableColumns::numberOf(column);
        const QRect cell(0, 0, table.header()->sectionSize(number), VisitTableCell::rowHeight(table.font()));
        return VisitTableCell::contentRect(cell, number).width();
    };
    // The amount's full text is compared with what the cell would show in the room it has; a
    // difference means that it was shortened. The date column is measured with the text of a visit
    // that has no date.
    const QString amount = MoneyCell(largest).text();
    const QString undated = VisitSummaryRow::dateText(std::nullopt);
    if (MoneyCell(largest).shownText(table.font(), room(VisitColumn::Amount)) != amount
        || table.fontMetrics().horizontalAdvance(undated) > room(VisitColumn::Date)) {
        ++faults.cutFigures;
        faults.names.append(name + u": amount or date cut"_s);
    }
}

// One pass goes through 2 looks, 2 sizes and 6 states, which makes 24 combinations. The time
// reported covers the checks and, if asked for, the pictures as well.
void BM_MainWindowImportedLayout(benchmark::State &state)
{
    ImportBenchSession store;
    if (!mainWindowBenchApply(store)) {
        // SkipWithError does not leave the function, so the return is needed to keep the rest from
        // running on a store without the import.
        state.SkipWithError("the export was not applied");
        return;
    }
    const std::shared_ptr<AppDependencies> dependencies = store.session.state().dependencies();
    const CRMDataset data = dependencies->repository().dataset();
    // Characters and pets are simply added up: a name of 12 characters, contacts of 30 and 2 pets
    // score 44.
    const QUuid client = mainWindowBenchLongest(data.clients(), [](const DatasetClient &row) {
        return row.displayName.size() + row.contactValues.join(QString()).size() + row.petIDs.size();
    });
    const QUuid pet = mainWindowBenchLongest(data.pets(), [](const DatasetPet &row) {
        return row.name.value_or(QString()).size() + row.breed.value_or(QString()).size();
    });
    const QUuid visit = mainWindowBenchLongest(
        data.visits(), [](const DatasetVisit &row) { return row.serviceText.value_or(QString()).size(); });
    // Each section comes first without a card, then with the card of its longest record.
    const std::pair<SidebarSection, std::optional<DetailRoute>> states[] = {
        {SidebarSection::Clients, std::nullopt}, {SidebarSection::Clients, DetailRoute::client(client)},
        {SidebarSection::Pets, std::nullopt},    {SidebarSection::Pets, DetailRoute::pet(pet)},
        {SidebarSection::Visits, std::nullopt},  {SidebarSection::Visits, DetailRoute::visit(visit)},
    };

    // An unset variable gives an empty string, which turns the pictures off.
    const QString folder = qEnvironmentVariable("TANDOR_VIEW_SHOTS");
    MainWindowBenchFaults faults;
    for (auto _ : state) {
        // The palette belongs to the whole application, so it is kept here and put back after both
        // looks, for the benchmarks that follow in the same process.
        const QPalette before = QApplication::palette();
        for (const auto &[palette, look] : {std::pair{AppPalette::light(), u"light"_s},
                                            std::pair{AppPalette::dark(), u"dark"_s}}) {
            QApplication::setPalette(palette);
            // Each look gets a view of its own, built after the palette is set. The two sizes and
            // six states then share that view.
            MainSplitView view(new MainSplitModel(StoreDisplayInfo{StoreEnvironment::ImportReview, u"/tmp/x"_s},
                                                  dependencies, SidebarSection::Clients, &store.session),
                               [](const DetailRoute &) {});
            for (const QSize size : {QSize(1280, 780), RootView::minimumContentSize}) {
                view.resize(size);
                view.show();
                for (const auto &[section, route] : states) {
                    // The section is chosen before the entry that belongs to it. An empty route
                    // clears the entry left from the state before.
                    view.model().navigation().selectSection(section, false);
                    view.model().navigation().selectEntry(route, true);
                    // The card's reads and layouts arrive over a few turns of the event loop.
                    for (int turn = 0; turn < 5; ++turn)
                        QCoreApplication::processEvents();
                    // A selected pet in the wide light window gives a name ending in
                    // "-card-1280-light". The height is left out, so sizes are told apart by width
                    // alone.
                    const QString name = u"imported-"_s + section.rawValue() + (route ? u"-card-"_s : u"-"_s)
                        + QString::number(size.width()) + u'-' + look;
                    if (view.cardColumn() && view.cardColumn()->isVisible()) {
                        const QStringList sideways = LayoutChecks::sidewaysScrolling(*view.cardColumn());
                        // Each line returned is one fault with its own name, so a single state can
                        // add several.
                        faults.sidewaysCards += int(sideways.size());
                        for (const QString &line : sideways)
                            faults.names.append(name + u": "_s + line);
                    }
                    // The cast gives null for a main column of another type, which limits the
                    // table check to the visit list, with and without a card beside it.
                    if (auto *visits = qobject_cast<VisitListView *>(view.mainColumn()))
                        mainWindowBenchCheckTable(*visits->table(), data, name, faults);
                    if (!folder.isEmpty()) {
                        view.grab().save(QDir(folder).filePath(name + u".png"_s));
                        for (QScrollArea *area : view.findChildren<QScrollArea *>()) {
                            // A card may be taller than the window, so the first visible scroll
                            // area inside the card column is moved to its end and pictured again.
                            // Areas belonging to another window are passed over.
                            if (route && area->isVisible() && area->window() == &view
                                && view.cardColumn()->isAncestorOf(area)) {
                                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                                view.grab().save(QDir(folder).filePath(name + u"-end.png"_s));
                                break;
                            }
                        }
                    }
                }
            }
        }
        QApplication::setPalette(before);
    }
    state.counters["sideways_cards"] = faults.sidewaysCards;
    state.counters["cut_figures"] = faults.cutFigures;
    // The names are joined one to a line, and the string is held in a variable so that its
    // characters outlive the call.
    if (!faults.names.isEmpty()) {
        const std::string names = faults.names.join(u"\n"_s).toStdString();
        state.SkipWithError(names.c_str());
    }
}

} // namespace

// The faults are gathered outside the timing loop, so a second iteration would count each of them
// again.
BENCHMARK(BM_MainWindowImportedLayout)->Unit(benchmark::kMillisecond)->Iterations(1);
