#pragma once

#include "BenchApplication.h"
#include "OpenedStore.h"

#include "platform/UserDefaults.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

/** Settings of the benchmark's own, so the user's are never read. */
struct FormBenchDefaults
{
    QTemporaryDir dir;
    UserDefaults defaults{std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")),
                                                      QSettings::IniFormat)};
};

/**
 * Times `open(repository, defaults)` on the opened synthetic store, which returns the number
 * of choices the form offers (the counter's value). Without `commit` every opening finds the
 * revision of the one before; with it, that save runs untimed before each opening.
 */
template <typename Open>
void runFormOpen(benchmark::State &state, const char *counter, Open open,
                 void (OpenedStore::*commit)() = nullptr)
{
    benchApplication();
    OpenedStore store;
    FormBenchDefaults settings;
    qsizetype choices = open(store.repository(), settings.defaults);
    for (auto _ : state) {
        if (commit) {
            state.PauseTiming();
            (store.*commit)();
            state.ResumeTiming();
        }
        choices = open(store.repository(), settings.defaults);
    }
    state.counters[counter] = double(choices);
}
