// The client form on the synthetic store (5,000 clients with two contacts each, 8,000 pets,
// 100,000 visits). Open is what "Bearbeiten" costs: the model reads one client and the sheet's
// widgets are built (target under 5 ms). Save is a new client with three contacts: validation,
// one commit with four outbox rows and its fsync (target under 25 ms). Save writes into a copy
// of the store, so Open reads the store as generated.
//   tandor_features_bench --benchmark_filter=ClientForm

#include "BenchApplication.h"
#include "SyntheticStore.h"

#include "features/clients/ClientFormModel.h"
#include "features/clients/ClientFormView.h"
#include "persistence/stores/PersistenceController.h"
#include "platform/UserDefaults.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

/** Settings of the benchmark's own, so the user's are never read. */
struct ClientFormBenchDefaults
{
    QTemporaryDir dir;
    UserDefaults defaults{std::make_unique<QSettings>(dir.filePath(u"settings.ini"_s),
                                                      QSettings::IniFormat)};
};

void BM_ClientFormOpen(benchmark::State &state)
{
    benchApplication();
    const SyntheticStore &synthetic = SyntheticStore::shared();
    const std::unique_ptr<PersistenceController> persistence = synthetic.open();
    CRMRepository repository(*persistence);
    ClientFormBenchDefaults settings;
    qsizetype next = 0;
    for (auto _ : state) {
        const QUuid client = synthetic.clientIDs.at(next++ % synthetic.clientIDs.size());
        ClientFormView view(std::make_unique<ClientFormModel>(
                                repository, ClientFormModel::Mode::edit(client)),
                            {}, settings.defaults);
        benchmark::DoNotOptimize(view.model().draft().contacts.size());
    }
}
BENCHMARK(BM_ClientFormOpen)->Unit(benchmark::kMillisecond);

void BM_ClientFormSaveNewWithThreeContacts(benchmark::State &state)
{
    const SyntheticStore &synthetic = SyntheticStore::shared();
    QTemporaryDir dir;
    SyntheticStore copy = synthetic;
    copy.path = dir.filePath(u"Tandor.sqlite"_s);
    if (!QFile::copy(synthetic.path, copy.path))
        throw std::runtime_error("the benchmark store could not be copied");
    const std::unique_ptr<PersistenceController> persistence = copy.open();
    CRMRepository repository(*persistence);
    int number = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClientFormModel form(repository, ClientFormModel::Mode::create());
        form.setDisplayName(u"Familie Muster "_s + QString::number(++number));
        form.setCity(u"Kiel"_s);
        const std::pair<ContactKindValue, QString> contacts[] = {
            {ContactKindValue::Phone, u"0431 123456"_s},
            {ContactKindValue::Email, u"muster@example.org"_s},
            {ContactKindValue::Other, u"Praxis Dr. Lind"_s}};
        for (const auto &[kind, value] : contacts) {
            const QUuid row = form.addContactRow();
            form.setContactKind(row, kind);
            form.setContactValue(row, value);
        }
        state.ResumeTiming();

        if (!form.save())
            state.SkipWithError("the client was not saved");
    }
    state.counters["revision"] = double(repository.revision());
}
BENCHMARK(BM_ClientFormSaveNewWithThreeContacts)->Unit(benchmark::kMillisecond);

} // namespace
