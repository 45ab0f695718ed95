/*
 * Paints the axes of a chart in the colours of the given palette: labels and titles in the text
 * colour, lines in Mid, grid lines in the same Mid at half opacity.
 */
#include "features/statistics/StatisticsChartColors.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtGui/QPalette>

void StatisticsChartColors::apply(QChart &chart, const QPalette &palette)
{
    for (QAbstractAxis *axis : chart.axes())
        apply(*axis, palette);
}

void StatisticsChartColors::apply(QAbstractAxis &axis, const QPalette &palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    const QColor line = palette.color(QPalette::Mid);
    QColor grid = line;
    grid.setAlphaF(0.5f);
    axis.setLabelsColor(text);
    axis.setTitleBrush(text);
    axis.setLinePenColor(line);
    axis.setGridLineColor(grid);
}
