#pragma once

class QChart;
class QPalette;

/**
 * The text and line colours of a chart's axes, read from the palette in force: Qt Charts keeps
 * the colours of its light theme otherwise, which are unreadable on the dark palette.
 */
class StatisticsChartColors
{
public:
    StatisticsChartColors() = delete;

    static void apply(QChart &chart, const QPalette &palette);
};
