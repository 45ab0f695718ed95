/*
 * Turns a record's optional colour into a marking and paints it. The placement functions fill in
 * the geometry and flags, layer() decides from these and the appearance which of base, tint and
 * bar are drawn, and paint() draws what layer() returned. The decision needs no painter, and
 * without a colour both end early and nothing is drawn.
 */
#include "features/shared/cards/ColorMarking.h"

#include "features/shared/brand/SystemColor.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>

using namespace Qt::StringLiterals;

ColorMarking::Appearance ColorMarking::Appearance::from(const QPalette &palette)
{
    // Only darkness comes from the palette; a caller that wants more contrast or prominence must
    // set those flags itself.
    return {SystemColor::isDark(palette), false, false};
}

ColorMarking ColorMarking::listRow(const std::optional<TagColor> &color, bool isSelected)
{
    return {color, true, 6, QMarginsF(-8, -3, -8, -3), isSelected, false};
}

ColorMarking ColorMarking::cardHeader(const std::optional<TagColor> &color)
{
    return {color, true, 8, QMarginsF(-10, -6, -10, -6), false, false};
}

ColorMarking ColorMarking::visitDateCell(const std::optional<TagColor> &color, bool isSelected)
{
    return {color, true, 0, QMarginsF(-6, -4, -10, -4), isSelected, true};
}

ColorMarking ColorMarking::visitCell(const std::optional<TagColor> &color, bool isSelected)
{
    // There is no bar here, so a selected visit cell gets a layer with a rectangle but no fills,
    // and paint() draws nothing visible.
    return {color, false, 0, QMarginsF(-10, -4, -10, -4), isSelected, true};
}

QColor ColorMarking::drawnColor(const TagColor &color, bool dark)
{
    static constexpr std::pair<TagColorValue, SystemColor::Name> names[] = {
        {TagColorValue::Red, SystemColor::Red},       {TagColorValue::Orange, SystemColor::Orange},
        {TagColorValue::Yellow, SystemColor::Yellow}, {TagColorValue::Green, SystemColor::Green},
        {TagColorValue::Teal, SystemColor::Teal},     {TagColorValue::Blue, SystemColor::Blue},
        {TagColorValue::Purple, SystemColor::Purple}, {TagColorValue::Gray, SystemColor::Gray},
    };
    for (const auto &[value, name] : names) {
        if (color == value)
            return SystemColor::color(name, dark);
    }
    return SystemColor::color(SystemColor::Gray, dark);
}

qreal ColorMarking::tintOpacity(const Appearance &appearance)
{
    // More contrast means a lighter tint, so text on it stays readable.
    if (appearance.dark)
        return appearance.increasedContrast ? 0.16 : 0.24;
    return appearance.increasedContrast ? 0.10 : 0.15;
}

std::optional<QString> ColorMarking::accessibilityValue() const
{
    if (!color)
        return std::nullopt;
    return u"Farbe "_s + color->germanLabel();
}

std::optional<ColorMarking::Layer> ColorMarking::layer(const QRectF &content,
                                                       const Appearance &appearance,
                                                       const QColor &contentBackground) const
{
    if (!color)
        return std::nullopt;
    const QColor full = drawnColor(*color, appearance.dark);
    Layer result;
    // Removing negative margins enlarges the rectangle: with a list row's inset, content of 100 by
    // 20 becomes 116 by 26, starting 8 further left and 3 higher.
    result.rect = content.marginsRemoved(inset);
    // A selected row or emphasised background keeps its own fill, so base and tint are left out
    // and only the bar can still show the colour.
    if (!isSelected && !appearance.increasedProminence) {
        if (opaque)
            result.base = contentBackground;
        QColor tint = full;
        tint.setAlphaF(static_cast<float>(tintOpacity(appearance)));
        result.tint = tint;
    }
    if (bar)
        result.bar = full;
    return result;
}

void ColorMarking::paint(QPainter *painter, const QRectF &content, const Appearance &appearance,
                         const QColor &contentBackground, Qt::LayoutDirection direction) const
{
    const auto drawn = layer(content, appearance, contentBackground);
    if (!drawn)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The order matters: the tint is translucent and must lie over the base, which hides what was
    // painted there before.
    for (const auto &fill : {drawn->base, drawn->tint}) {
        if (!fill)
            continue;
        painter->setBrush(*fill);
        painter->drawRoundedRect(drawn->rect, cornerRadius, cornerRadius);
    }
    if (drawn->bar) {
        QRectF barRect = drawn->rect;
        // The leading edge is on the right here, so the left side moves: a rectangle from 0 to 100
        // gets its bar from 96 to 100. Otherwise the left side stays and the bar covers 0 to 4.
        if (direction == Qt::RightToLeft)
            barRect.setLeft(barRect.right() - barWidth);
        else
            barRect.setWidth(barWidth);
        painter->setBrush(*drawn->bar);
        painter->drawRoundedRect(barRect, barCornerRadius, barCornerRadius);
    }
    painter->restore();
}
