/*
 * Draws a capsule with a symbol and a name, both read from the sheet model whenever a size or a
 * repaint is asked for. Only a reference to the model is kept and no signal is connected, so the
 * owner must call refresh() after a change and must not let the widget measure or paint once the
 * model is gone. sizeHint() and paintEvent() share the paddings, the font and the symbol side; a
 * change to one needs the same change in the other.
 */
#include "features/organisation/tags/QuickTagPreview.h"

#include "features/organisation/tags/QuickTagSheetModel.h"
#include "features/organisation/tags/TagChip.h"
#include "features/organisation/tags/TagDisplayColor.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/Capsule.h"

#include <QtCore/QEvent>
#include <QtCore/QtMath>
#include <QtGui/QPainter>

namespace {

constexpr int quickPreviewHorizontalPadding = 7;
constexpr int quickPreviewVerticalPadding = 3;
constexpr int quickPreviewSpacing = 4;

} // namespace

QuickTagPreview::QuickTagPreview(const QuickTagSheetModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

void QuickTagPreview::refresh()
{
    // One element for screen readers: the name it will carry.
    setAccessibleName(m_model.previewAccessibleName());
    // The size policy is fixed, so a longer name gets its room only when the layout asks
    // sizeHint() again; update() alone would repaint at the old size.
    updateGeometry();
    update();
}

QSize QuickTagPreview::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    // With a symbol of 14 and a text 30.2 wide, the result is 14 + 4 + 31 + 2 * 7 = 63. Without
    // text the gap goes too, which leaves 14 + 14 = 28.
    int width = symbolSide();
    const QString text = m_model.previewText();
    if (!text.isEmpty())
        width += quickPreviewSpacing + qCeil(QFontMetricsF(textFont()).horizontalAdvance(text));
    const int height = std::max(metrics.height(), symbolSide());
    return {width + 2 * quickPreviewHorizontalPadding, height + 2 * quickPreviewVerticalPadding};
}

QSize QuickTagPreview::minimumSizeHint() const
{
    return sizeHint();
}

void QuickTagPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor tint = TagDisplayColor::of(m_model.previewColor(), palette());
    Capsule::paint(painter, rect(), TagDisplayColor::faded(tint, TagChip::fillOpacity),
                   TagDisplayColor::faded(tint, TagChip::outlineOpacity));

    int x = quickPreviewHorizontalPadding;
    const int side = symbolSide();
    painter.drawPixmap(x, (height() - side) / 2,
                       SymbolIcon::icon(m_model.previewSymbol(), tint)
                           .pixmap(QSize(side, side), devicePixelRatioF()));
    x += side;

    const QString text = m_model.previewText();
    if (text.isEmpty())
        return;
    x += quickPreviewSpacing;
    painter.setFont(textFont());
    painter.setPen(m_model.previewIsPlaceholder() ? SystemColor::secondary(palette())
                                                  : palette().color(QPalette::WindowText));
    // For the width of 63 worked out in sizeHint(), x is 7 + 14 + 4 = 25 and 63 - 25 - 7 = 31
    // remains. That equals the rounded-up text width, so the name is drawn whole.
    const int available = width() - x - quickPreviewHorizontalPadding;
    // Only a sheet squeezed below the natural width cuts the name.
    const int natural = qCeil(QFontMetricsF(textFont()).horizontalAdvance(text));
    painter.drawText(QRect(x, 0, available, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     available >= natural
                         ? text : QFontMetrics(textFont()).elidedText(text, Qt::ElideRight, available));
}

void QuickTagPreview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

QFont QuickTagPreview::textFont() const
{
    return TextStyle::font(font(), TextStyle::Caption);
}

int QuickTagPreview::symbolSide() const
{
    // An 11-point semibold glyph beside 10.5-point caption text.
    return QFontMetrics(TextStyle::font(font(), TextStyle::Caption, QFont::DemiBold)).ascent() + 2;
}

#include "moc_QuickTagPreview.cpp"
