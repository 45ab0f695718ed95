#pragma once

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

/**
 * Times a shown card after `change` ran while it was hidden: the card's reload and the blocks
 * it makes again, drawn once.
 */
template <typename Change>
void benchCardViewAfter(benchmark::State &state, QWidget &card, Change change)
{
    card.resize(640, 900);
    card.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        card.hide();
        change();
        state.ResumeTiming();
        card.show();
        QApplication::processEvents();
    }
}
