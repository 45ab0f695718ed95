/*
 * Shows one key figure as a rounded card that acts as a single button. The page hands over
 * finished texts through setContent, which fills the four labels, while a left click or one of the
 * activation keys ends in the pressed signal. The card is painted here instead of by QFrame, with
 * the keyboard focus shown in its border. When the tile's font or palette changes, changeEvent
 * derives the value's font or the comparison's colour again.
 */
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
// The value's title size, relative to the body text.
constexpr qreal kpiTileValueScale = 22.0 / 13.0;

QLabel *kpiTileLabel(QWidget *parent, bool wrap)
{
    QLabel *label = wrap ? new WrappingLabel({}, parent) : new QLabel(parent);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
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
    // A new tile has no comparison; setContent shows the line once there is one.
    m_comparison->hide();
    paintComparison();
    // The value is never cut: its full width is the tile's minimum, and a grid of tiles drops a
    // column before it gives a tile less.
    m_value->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    applyValueFont();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kpiTilePadding, kpiTilePadding, kpiTilePadding, kpiTilePadding);
    layout->setSpacing(6);
    layout->addWidget(m_title);
    layout->addWidget(m_value);
    layout->addWidget(m_note);
    layout->addWidget(m_comparison);
    layout->addStretch();
}

// Content equal to the last one returns early, so a recompute with the same figures touches no
// label. A fresh tile given empty content also returns here, which fits its still empty labels.
void KPITile::setContent(const KPITileContent &content)
{
    if (content == m_content)
        return;
    m_content = content;
    m_title->setText(content.title);
    m_note->setText(content.note);
    m_comparison->setText(content.comparison.value_or(QString()));
    m_comparison->setVisible(content.comparison.has_value());
    // A screen reader gets the tile as one button, so its name carries the texts of all labels,
    // one per line. Without a comparison the join ends in a line break, which trimmed() removes.
    setAccessibleName(QStringList{content.title, content.value, content.note,
                                  content.comparison.value_or(QString())}
                          .join(u'\n')
                          .trimmed());
    m_value->setText(content.value);
}

void KPITile::applyValueFont()
{
    // Starts from the tile's own font, not the label's: otherwise each call would scale the
    // already enlarged font again. A 13 point tile gives a 22 point value, a 9 point one about
    // 15.2.
    QFont valueFont = TextStyle::font(font(), TextStyle::Body, QFont::DemiBold);
    valueFont.setPointSizeF(font().pointSizeF() * kpiTileValueScale);
    m_value->setFont(valueFont);
    m_value->setFixedHeight(QFontMetrics(valueFont).height());
}

void KPITile::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the tile does nothing, so a press can still be taken back by dragging off.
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
    // Half a pixel inward, the one pixel border falls on whole pixels: a 200 wide tile draws its
    // outline from 0.5 to 199.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, kpiTileCornerRadius, kpiTileCornerRadius);
    painter.fillPath(path, Brand::cream());
    painter.setPen(QPen(hasFocus() ? Brand::petrol() : palette().color(QPalette::Mid), hasFocus() ? 2 : 1));
    painter.drawPath(path);
}

void KPITile::changeEvent(QEvent *event)
{
    // Only the value's font and the comparison's palette are set below, both on child labels, so
    // this handler does not trigger itself.
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyValueFont();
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

#include "moc_KPITile.cpp"
