/*
 * Paints one colour as a round button that can be reached by mouse and Tab key. The colour is
 * fixed at construction; setSelected() changes the ring and the accessible name. The selected
 * state is a flag of this class, apart from the checked state of QAbstractButton, so a click alone
 * does not move the ring: the owner has to call setSelected().
 */
#include "features/organisation/tags/ColorSwatchButton.h"

#include "features/organisation/tags/TagDisplayColor.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

ColorSwatchButton::ColorSwatchButton(const TagColor &color, QWidget *parent)
    : QAbstractButton(parent), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    Accessibility::setToolTip(*this, color.germanLabel());
    setAccessibleName(color.germanLabel());
}

void ColorSwatchButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setAccessibleName(selected ? m_color.germanLabel() + u", ausgewählt"_s : m_color.germanLabel());
    update();
}

QSize ColorSwatchButton::sizeHint() const
{
    // 18 + 2 * 2 gives 22 pixels a side; the inset leaves room for the focus ring around the
    // circle.
    return {diameter + 2 * inset, diameter + 2 * inset};
}

void ColorSwatchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.35);
    const QRectF circle((width() - diameter) / 2.0, (height() - diameter) / 2.0, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TagDisplayColor::of(m_color, palette()));
    painter.drawEllipse(circle);
    if (m_selected) {
        // The ring lies inside the circle, so choosing does not make the swatch grow.
        const qreal half = ringWidth / 2.0;
        // A pen is centred on its path. With a width of 2 the path moves in by 1, so the ring
        // covers the outer 2 pixels of the circle.
        painter.setPen(QPen(palette().color(QPalette::WindowText), ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(half, half, -half, -half));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

#include "moc_ColorSwatchButton.cpp"
