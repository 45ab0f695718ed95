#include "features/statistics/StatisticsValueAxis.h"

#include <QtCharts/QValueAxis>

#include <cmath>

namespace {

/** Qt's first rounding starts from five ticks; later ones would start from the last count. */
constexpr int valueAxisStartTicks = 5;

/** Heckbert's nice numbers: 1, 2 or 5 times a power of ten. */
qreal valueAxisNiceNumber(qreal x, bool ceiling)
{
    const qreal power = std::pow(10.0, std::floor(std::log10(x)));
    const qreal fraction = x / power;
    qreal nice = 10;
    if (ceiling)
        nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    else
        nice = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
    return nice * power;
}

} // namespace

void StatisticsValueAxis::fit(QValueAxis &axis, qreal lowest, qreal highest)
{
    // Without revenue an axis of 0 to 1 would print "0", "1", "1".
    if (highest <= lowest)
        highest = lowest + 100;
    const qreal range = valueAxisNiceNumber(highest - lowest, true);
    const qreal step = valueAxisNiceNumber(range / (valueAxisStartTicks - 1), false);
    const qreal first = std::floor(lowest / step);
    const qreal last = std::ceil(highest / step);
    // Two changes, not the three of setRange and applyNiceNumbers: each lays the axis out anew.
    axis.setTickCount(int(last - first) + 1);
    axis.setRange(first * step, last * step);
}
