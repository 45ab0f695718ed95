#pragma once

#include <QtCore/QtGlobal>

class QValueAxis;

/**
 * A value axis from the lowest to the highest amount, widened to round numbers as Qt Charts
 * does for a new axis.
 */
class StatisticsValueAxis
{
public:
    StatisticsValueAxis() = delete;

    static void fit(QValueAxis &axis, qreal lowest, qreal highest);
};
