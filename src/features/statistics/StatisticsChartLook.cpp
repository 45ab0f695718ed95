#include "features/statistics/StatisticsChartLook.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCore/QLocale>
#include <QtGui/QPalette>

using namespace Qt::StringLiterals;

void StatisticsChartLook::setUp(QChartView &view)
{
    view.setRenderHint(QPainter::Antialiasing);
    // One rectangle: after a new layout, the many small ones of the changed items would make
    // every line and bar clip against all of them.
    view.setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view.setStyleSheet(u"background: transparent"_s);
    // Amounts on a value axis read "150.000", as every number of the program does.
    view.chart()->setLocale(QLocale(QLocale::German, QLocale::Germany));
    view.chart()->setLocalizeNumbers(true);
}

void StatisticsChartLook::apply(QChart &chart, const QPalette &palette)
{
    for (QAbstractAxis *axis : chart.axes())
        apply(*axis, palette);
}

void StatisticsChartLook::apply(QAbstractAxis &axis, const QPalette &palette)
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
