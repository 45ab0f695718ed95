#pragma once

class QAbstractAxis;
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
    /** One axis, also one the chart does not show at the moment. */
    static void apply(QAbstractAxis &axis, const QPalette &palette);
};
