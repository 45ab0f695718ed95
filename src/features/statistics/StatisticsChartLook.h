#pragma once

class QAbstractAxis;
class QChart;
class QChartView;
class QPalette;

/**
 * How the page's charts are drawn, and the text and line colours of their axes, read from the
 * palette in force: Qt Charts keeps the colours of its light theme otherwise, which are
 * unreadable on the dark palette.
 */
class StatisticsChartLook
{
public:
    StatisticsChartLook() = delete;

    /** Also the German digit grouping of the value axes; the view must show its chart already. */
    static void setUp(QChartView &view);
    static void apply(QChart &chart, const QPalette &palette);
    /** One axis, also one the chart does not show at the moment. */
    static void apply(QAbstractAxis &axis, const QPalette &palette);
};
