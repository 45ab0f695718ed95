/*
 * Paints one pet photo state as a rounded 4:3 card. Setting a state updates the busy bar and the
 * accessible name and requests a repaint; painting then draws the cream ground, the photo or the
 * placeholder, and the border on top. The scaled photo is cached, since smoothly scaling a large
 * image on each repaint would be slow.
 */
#include "features/pets/photo/PetPhotoFrame.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QProgressBar>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int petPhotoFrameSymbolSize = 30;
constexpr int petPhotoFrameSpacing = 6;

} // namespace

PetPhotoFrame::PetPhotoFrame(QWidget *parent) : QWidget(parent), m_spinner(new QProgressBar(this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth(); without the flag they would ignore the three-quarters
    // rule.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(120);
    m_spinner->hide();
    setState(PetPhotoState::unknown());
}

void PetPhotoFrame::setState(const PetPhotoState &state)
{
    m_state = state;
    m_spinner->setVisible(showsSpinner());
    setAccessibleName(accessibleNameFor(state));
    update();
}

bool PetPhotoFrame::showsSpinner() const
{
    return m_state.kind() == PetPhotoState::Kind::Loading;
}

QString PetPhotoFrame::accessibleNameFor(const PetPhotoState &state)
{
    return state.isPhoto() ? u"Foto des Tieres"_s : u"Kein Foto"_s;
}

int PetPhotoFrame::heightForWidth(int width) const
{
    return width * 3 / 4;
}

QSize PetPhotoFrame::sizeHint() const
{
    return {320, 240};
}

void PetPhotoFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bar is in no layout, so it is centred by hand: in a frame 320 wide, a bar of 120 starts
    // at x = 100.
    const QSize bar = m_spinner->sizeHint();
    m_spinner->setGeometry((width() - m_spinner->width()) / 2, (height() - bar.height()) / 2,
                           m_spinner->width(), bar.height());
}

// The cache is checked by image key and by target size in device pixels, so a move to a screen
// with another ratio also rebuilds it: 320 × 240 at ratio 1.5 gives 480 × 360.
const QPixmap &PetPhotoFrame::filled()
{
    const QImage &image = m_state.image().image;
    const qreal ratio = devicePixelRatioF();
    const QSize target = (QSizeF(size()) * ratio).toSize();
    const qint64 key = image.cacheKey();
    if (key == m_filledKey && m_filled.size() == target)
        return m_filled;
    m_filledKey = key;
    // Emptied first, so a null image or an empty frame returns no pixmap instead of the previous
    // photo.
    m_filled = QPixmap();
    if (image.isNull() || target.isEmpty())
        return m_filled;
    // Fill and cut: the side that overflows is centred and clipped.
    const QImage scaled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // A 1200 × 600 image for a 480 × 360 target scales to 720 × 360, and the cut starts at x =
    // 120.
    const QRect cut(QPoint((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2),
                    target);
    m_filled = QPixmap::fromImage(scaled.copy(cut));
    m_filled.setDevicePixelRatio(ratio);
    return m_filled;
}

void PetPhotoFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, Brand::cream());

    painter.save();
    painter.setClipPath(shape);
    // While loading, the ground stays empty under the spinner, which is a child widget and paints
    // itself.
    if (m_state.isPhoto())
        painter.drawPixmap(0, 0, filled());
    else if (!showsSpinner())
        paintPlaceholder(painter);
    painter.restore();

    // The border lies inside the edge: the stroke is inset by half its width.
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(edge, cornerRadius - 0.5, cornerRadius - 0.5);
}

void PetPhotoFrame::paintPlaceholder(QPainter &painter)
{
    const QColor secondary = SystemColor::secondary(palette());
    const QFont callout = TextStyle::font(font(), TextStyle::Callout);
    const QString text = u"Kein Foto"_s;
    const QFontMetrics metrics(callout);
    const int stack = petPhotoFrameSymbolSize + petPhotoFrameSpacing + metrics.height();
    const int top = (height() - stack) / 2;
    const QRect symbol((width() - petPhotoFrameSymbolSize) / 2, top, petPhotoFrameSymbolSize,
                       petPhotoFrameSymbolSize);
    SymbolIcon::icon(u"pawprint"_s, secondary).paint(&painter, symbol);
    painter.setPen(secondary);
    painter.setFont(callout);
    // QRect::bottom() is top + height - 1, hence the + 1: a symbol starting at 90 ends at 119 and
    // the text starts at 126.
    painter.drawText(QRect(0, symbol.bottom() + 1 + petPhotoFrameSpacing, width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, text);
}

#include "moc_PetPhotoFrame.cpp"
