/*
 * Paints a rounded frame behind whatever is put into its layout. Colours are read from the palette
 * on each paint, so none are stored.
 */
#include "features/shared/brand/BrandPanel.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int padding = 14;
constexpr qreal cornerRadius = 10;

} // namespace

BrandPanel::BrandPanel(QWidget *parent)
    : QWidget(parent)
    , m_content(new QVBoxLayout(this))
{
    m_content->setContentsMargins(padding, padding, padding, padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void BrandPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hairline sits inside the edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.fillPath(path, palette().color(QPalette::Base));
    // The outline comes after the fill, which would otherwise cover its inner half. The pen
    // reaches 0.5 to either side of the path, hence the inset of 0.5.
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(path);
}

#include "moc_BrandPanel.cpp"
