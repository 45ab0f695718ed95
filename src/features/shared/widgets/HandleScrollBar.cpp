/*
 * Keeps the handle's rectangle from the last paint and compares it with the current one when the
 * slider changes, so that only those two places are repainted. Where the rest of the bar might
 * change as well, the base class repaints it all.
 */
#include "features/shared/widgets/HandleScrollBar.h"

#include <QtCore/QByteArrayView>
#include <QtGui/QRegion>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

HandleScrollBar::HandleScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

QRect HandleScrollBar::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

// The class name is compared exactly, so a style derived from Fusion does not pass either.
bool HandleScrollBar::onlyHandleMoves() const
{
    // A style sheet's or proxy's bar may draw the pages on either side of the handle apart.
    return QByteArrayView(style()->metaObject()->className()) == "QFusionStyle"
        && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
}

void HandleScrollBar::sliderChange(SliderChange change)
{
    if (change == SliderOrientationChange || m_paintedHandle.isNull() || !onlyHandleMoves()) {
        QScrollBar::sliderChange(change);
        return;
    }
    const QRect handle = handleRect();
    // In a long range a small step may not move the handle by a whole pixel, and then nothing
    // needs painting. The comparison is with the last painted handle, not the last requested one,
    // so several changes before one paint still clear the right place.
    if (handle == m_paintedHandle)
        return;
    // Fusion's outline reaches a pixel past the handle.
    const QMargins outline(2, 2, 2, 2);
    update(QRegion(m_paintedHandle.marginsAdded(outline)).united(handle.marginsAdded(outline)));
}

void HandleScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    m_paintedHandle = handleRect();
}

#include "moc_HandleScrollBar.cpp"
