/*
 * Wraps one widget in a layout whose margins give the colour marking room, then paints the marking
 * in that room and behind the widget.
 */
#include "features/shared/cards/ColorMarkedFrame.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

ColorMarkedFrame::ColorMarkedFrame(QWidget *content, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(content);
    setMarking({});
}

void ColorMarkedFrame::setMarking(const ColorMarking &marking)
{
    m_marking = marking;
    // Negative insets reach beyond the content; the frame keeps that much room around it.
    const QMarginsF reach = marking.inset;
    // Positive insets need no room and count as 0. A card header's inset of -10 and -6 gives
    // margins of 10 at the sides and 6 above and below.
    layout()->setContentsMargins(qCeil(std::max(0.0, -reach.left())), qCeil(std::max(0.0, -reach.top())),
                                 qCeil(std::max(0.0, -reach.right())),
                                 qCeil(std::max(0.0, -reach.bottom())));
    setAccessibleDescription(marking.accessibilityValue().value_or(QString()));
    update();
}

void ColorMarkedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_marking.paint(&painter, m_content->geometry(), ColorMarking::Appearance::from(palette()),
                    palette().color(QPalette::Base), layoutDirection());
}

#include "moc_ColorMarkedFrame.cpp"
