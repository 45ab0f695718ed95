// The groups section of the import page over a plan of 1,500 clients with two pets each, shown
// open in an offscreen window. Target:
//   Keystroke: the search text grows by one letter ("Be" → "Bel" and back: the Beckers and the
//              Bellos' owners, then the Bellos' owners alone); the model filters its precomputed
//              search texts, resets its rows, the list fits its height, lays out and paints:
//              < 16 ms.
//   NewPlan: the plan after an answer that merges two owners, and back: the section takes the
//            new plan, its rows are made on the pool, and it lays out and paints. gui_ms is the
//            processor time of the window's thread per plan: < 16 ms.
#include "BenchApplication.h"

#include "domain/importplan/ImportPlan.h"
#include "features/import/ImportGroupsModel.h"
#include "features/import/ImportGroupsSection.h"
#include "features/shared/widgets/CRMSearchable.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

ImportPlan importGroupsBenchPlan(int clients)
{
    static const QStringList surnames{QStringLiteral("Meier"), QStringLiteral("Schulz"),
                                      QStringLiteral("Özdemir"), QStringLiteral("Becker"),
                                      QStringLiteral("Wagner"), QStringLiteral("Hoffmann")};
    static const QStringList pets{QStringLiteral("Bello"), QStringLiteral("Luna"), QStringLiteral("Minka"),
                                  QStringLiteral("Rex"), QStringLiteral("Nala")};
    ImportPlan plan;
    for (int index = 0; index < clients; ++index) {
        PlannedClient client;
        client.id = QUuid::createUuid();
        client.displayName = surnames[index % surnames.size()] + QStringLiteral(", Kundin ")
                             + QString::number(index);
        client.nameVariants = {client.displayName, client.displayName.toUpper()};
        plan.clients.append(client);
        for (int petIndex = 0; petIndex < 2; ++petIndex) {
            PlannedPet pet;
            pet.id = QUuid::createUuid();
            pet.clientID = client.id;
            pet.name = pets[(index + petIndex) % pets.size()] + QString::number(index % 89);
            pet.breed = QStringLiteral("Pudel");
            plan.pets.append(pet);
            PlannedVisit visit;
            visit.petID = pet.id;
            plan.visits.append(visit);
        }
    }
    return plan;
}

// The rows are made on the pool: waits until they are shown.
void importGroupsBenchShow(ImportGroupsSection &section, const ImportPlan &plan)
{
    QEventLoop loop;
    QObject::connect(&section.model(), &ImportGroupsModel::planShown, &loop, &QEventLoop::quit);
    section.setPlan(plan);
    loop.exec();
}

double importGroupsBenchThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_ImportGroupsKeystroke(benchmark::State &state)
{
    QApplication &application = benchApplication();
    Q_UNUSED(application);
    ImportGroupsSection section;
    importGroupsBenchShow(section, importGroupsBenchPlan(1500));
    section.resize(560, 640);
    section.show();
    section.focusSearch();
    section.searchField()->setText(QStringLiteral("Be"));
    QCoreApplication::processEvents();

    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        section.searchField()->setText(longer ? QStringLiteral("Bel") : QStringLiteral("Be"));
        QCoreApplication::processEvents();
    }
    if (section.model().rowCount() == 0)
        state.SkipWithError("the search found nobody");
    state.counters["rows"] = double(section.model().rowCount());
}
BENCHMARK(BM_ImportGroupsKeystroke)->Unit(benchmark::kMillisecond);

void BM_ImportGroupsNewPlan(benchmark::State &state)
{
    QApplication &application = benchApplication();
    Q_UNUSED(application);
    const ImportPlan plan = importGroupsBenchPlan(1500);
    // The last owner merged into the first: one row goes, another gets two more pets.
    ImportPlan merged = plan;
    const QUuid gone = merged.clients.takeLast().id;
    for (PlannedPet &pet : merged.pets) {
        if (pet.clientID == gone)
            pet.clientID = merged.clients.first().id;
    }
    ImportGroupsSection section;
    importGroupsBenchShow(section, plan);
    section.resize(560, 640);
    section.show();
    QCoreApplication::processEvents();

    bool answered = false;
    double guiMs = 0;
    for (auto _ : state) {
        answered = !answered;
        const double start = importGroupsBenchThreadMs();
        importGroupsBenchShow(section, answered ? merged : plan);
        QCoreApplication::processEvents();
        guiMs += importGroupsBenchThreadMs() - start;
    }
    state.counters["rows"] = double(section.model().rowCount());
    state.counters["gui_ms"] = guiMs / double(state.iterations());
}
BENCHMARK(BM_ImportGroupsNewPlan)->Unit(benchmark::kMillisecond);

} // namespace
