/*
 * Lays out a card's short overview as a heading above a flowing row of figures on a rounded
 * ground. The texts come from ShortOverviewModel, both for the labels and for the accessible name,
 * so the two agree. Everything is built once in the constructor, and a changed summary therefore
 * needs a new widget.
 */
#include "features/organisation/ShortOverview.h"

#include "domain/statistics/CardSummary.h"
#include "features/organisation/ShortOverviewModel.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/FlowLayout.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// The placeholder colour is set as a palette role and not as a fixed colour, so secondary labels
// follow palette changes.
QLabel *shortOverviewLabel(const QString &text, const QFont &font, bool secondary, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

ShortOverview::ShortOverview(const CardSummary &summary, QWidget *parent) : QWidget(parent)
{
    setAccessibleName(ShortOverviewModel::accessibleText(summary));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    column->addWidget(shortOverviewLabel(ShortOverviewModel::heading(),
                                         TextStyle::font(font(), TextStyle::Caption, QFont::DemiBold),
                                         true, this));
    // The figures move to a next line in a narrow card; none of them is ever cut.
    auto *figures = new FlowLayout(18, 6);
    // Both fonts derive from the widget's font at construction and are shared by all cells.
    const QFont valueFont = TextStyle::font(font(), TextStyle::Callout, QFont::Medium);
    const QFont smallFont = TextStyle::font(font(), TextStyle::Caption2);
    for (const ShortOverviewModel::Figure &figure : ShortOverviewModel::figures(summary)) {
        // Each figure gets its own widget, so that value, label and the optional missing note wrap
        // to the next line together.
        auto *cell = new QWidget(this);
        auto *metric = new QVBoxLayout(cell);
        metric->setContentsMargins({});
        metric->setSpacing(1);
        metric->addWidget(shortOverviewLabel(figure.value, valueFont, false, cell));
        metric->addWidget(shortOverviewLabel(figure.label, smallFont, true, cell));
        if (!figure.missing.isEmpty())
            metric->addWidget(shortOverviewLabel(figure.missing, smallFont, true, cell));
        figures->addWidget(cell);
    }
    // addLayout() hands the parentless flow layout to the column, which owns it from here on.
    column->addLayout(figures);
}

// Child labels paint after their parent, so the ground ends up behind them.
void ShortOverview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Brand::cream());
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

#include "moc_ShortOverview.cpp"
