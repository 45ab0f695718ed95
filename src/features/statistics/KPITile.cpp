#include "features/statistics/KPITile.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/WrappingLabel.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kpiTilePadding = 14;
constexpr int kpiTileMinimumHeight = 136;
constexpr qreal kpiTileCornerRadius = 10;
// The value's title size, relative to the body text, and how far it may shrink.
constexpr qreal kpiTileValueScale = 22.0 / 13.0;
constexpr qreal kpiTileSmallestValue = 0.6;

QLabel *kpiTileLabel(QWidget *parent, bool wrap)
{
    QLabel *label = wrap ? new WrappingLabel({}, parent) : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // The whole tile is the button; the texts only show.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

KPITile::KPITile(QWidget *parent)
    : QFrame(parent),
      m_title(kpiTileLabel(this, true)),
      m_value(kpiTileLabel(this, false)),
      m_note(kpiTileLabel(this, true)),
      m_comparison(kpiTileLabel(this, true))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(u"Besuche anzeigen, aus denen sich der Wert ergibt"_s);
    setAccessibleDescription(u"Öffnet die zugehörigen Besuche"_s);
    setMinimumHeight(kpiTileMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_title->setFont(TextStyle::font(font(), TextStyle::Callout));
    m_title->setForegroundRole(QPalette::PlaceholderText);
    m_note->setFont(TextStyle::font(font(), TextStyle::Caption));
    m_note->setForegroundRole(QPalette::PlaceholderText);
    m_comparison->setFont(TextStyle::font(font(), TextStyle::Caption));
    m_comparison->hide();
    paintComparison();
    // A long value must not widen the tile; fitValue() shrinks and elides it instead.
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kpiTilePadding, kpiTilePadding, kpiTilePadding, kpiTilePadding);
    layout->setSpacing(6);
    layout->addWidget(m_title);
    layout->addWidget(m_value);
    layout->addWidget(m_note);
    layout->addWidget(m_comparison);
    layout->addStretch();
}

void KPITile::setContent(const KPITileContent &content)
{
    if (content == m_content)
        return;
    m_content = content;
    m_title->setText(content.title);
    m_note->setText(content.note);
    m_comparison->setText(content.comparison.value_or(QString()));
    m_comparison->setVisible(content.comparison.has_value());
    setAccessibleName(QStringList{content.title, content.value, content.note,
                                  content.comparison.value_or(QString())}
                          .join(u'\n')
                          .trimmed());
    fitValue();
}

void KPITile::fitValue()
{
    QFont valueFont = TextStyle::font(font(), TextStyle::Body, QFont::DemiBold);
    const qreal fullSize = font().pointSizeF() * kpiTileValueScale;
    const int available = m_value->width() > 0 ? m_value->width() : width() - 2 * kpiTilePadding;
    valueFont.setPointSizeF(fullSize);
    m_value->setFixedHeight(QFontMetrics(valueFont).height());
    // Shrink in small steps until the value fits; at 60 % it is elided.
    for (qreal scale = 1.0; scale > kpiTileSmallestValue; scale -= 0.05) {
        valueFont.setPointSizeF(fullSize * scale);
        if (QFontMetrics(valueFont).horizontalAdvance(m_content.value) <= available)
            break;
    }
    if (QFontMetrics(valueFont).horizontalAdvance(m_content.value) > available)
        valueFont.setPointSizeF(fullSize * kpiTileSmallestValue);
    m_value->setFont(valueFont);
    m_value->setText(QFontMetrics(valueFont).elidedText(m_content.value, Qt::ElideRight, available));
}

void KPITile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT pressed();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void KPITile::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT pressed();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

void KPITile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, kpiTileCornerRadius, kpiTileCornerRadius);
    painter.fillPath(path, Brand::cream());
    painter.setPen(QPen(hasFocus() ? Brand::petrol() : palette().color(QPalette::Mid), hasFocus() ? 2 : 1));
    painter.drawPath(path);
}

void KPITile::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitValue();
}

void KPITile::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitValue();
    else if (event->type() == QEvent::PaletteChange)
        paintComparison();
}

void KPITile::paintComparison()
{
    // Gold has a light and a dark value; read it for the palette in force.
    QPalette gold = m_comparison->palette();
    gold.setColor(QPalette::WindowText, Brand::gold());
    m_comparison->setPalette(gold);
}
