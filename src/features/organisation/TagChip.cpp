/*
 * Draws a tag as a capsule with a symbol, an optional name and an optional archive mark.
 * sizeHint() and paintEvent() add up the same paddings, gaps and measured sides, so a chip at its
 * natural size shows its name uncut; a change to one needs the same change in the other. Fonts and
 * colours are worked out on each call instead of being stored, which lets the chip follow its
 * widget's font and palette.
 */
#include "features/organisation/TagChip.h"

#include "features/organisation/TagChipText.h"
#include "features/organisation/TagDisplayColor.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/Capsule.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int tagChipHorizontalPadding = 6;
constexpr int tagChipVerticalPadding = 2;
constexpr int tagChipSpacing = 4;

} // namespace

TagChip::TagChip(const AppliedTag &tag, bool compact, QWidget *parent)
    : QWidget(parent), m_tag(tag), m_compact(compact), m_helpText(TagChipText::helpText(tag))
{
    // Fixed in both directions, so a layout does not stretch the capsule beyond its content.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(PlainToolTip::html(m_helpText));
    setAccessibleName(m_helpText);
}

QString TagChip::symbolName() const
{
    return m_tag.definition.symbolName();
}

// An icon-only tag yields an empty string, which sizeHint() and paintEvent() take as the sign to
// leave out the name and its gap.
QString TagChip::shownName() const
{
    return m_tag.definition.isIconOnly() ? QString() : m_tag.definition.displayName();
}

bool TagChip::showsArchiveMark() const
{
    return m_tag.definition.isArchived;
}

QColor TagChip::displayColor() const
{
    return TagDisplayColor::of(m_tag.definition.color, palette());
}

// With a symbol of 10, a name of 40 and an archive mark of 8, the width is 10 + 4 + 40 + 4 + 8 =
// 66, plus 2 * 6 padding = 78.
QSize TagChip::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    int width = symbolSide();
    const QString name = shownName();
    if (!name.isEmpty())
        width += tagChipSpacing + nameWidth(name);
    if (showsArchiveMark())
        width += tagChipSpacing + archiveSide();
    const int height = std::max(metrics.height(), symbolSide());
    return {width + 2 * tagChipHorizontalPadding, height + 2 * tagChipVerticalPadding};
}

QSize TagChip::minimumSizeHint() const
{
    return sizeHint();
}

void TagChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = displayColor();
    Capsule::paint(painter, rect(), TagDisplayColor::faded(color, fillOpacity),
                   TagDisplayColor::faded(color, outlineOpacity));

    // The pixmaps are requested in logical size together with the screen's ratio, so they stay
    // sharp on high-density displays.
    const qreal ratio = devicePixelRatioF();
    int x = tagChipHorizontalPadding;
    const int side = symbolSide();
    painter.drawPixmap(x, (height() - side) / 2,
                       SymbolIcon::icon(symbolName(), color).pixmap(QSize(side, side), ratio));
    x += side;

    const QString name = shownName();
    const int archive = showsArchiveMark() ? tagChipSpacing + archiveSide() : 0;
    if (!name.isEmpty()) {
        x += tagChipSpacing;
        const QFont font = textFont();
        // Room for the archive mark is set aside first, so a long name cannot push it out. For the
        // chip of width 78 this gives 78 - 20 - 12 - 6 = 40, exactly the name's width.
        const int available = width() - x - archive - tagChipHorizontalPadding;
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        // Only a row squeezed below the natural width cuts the name.
        const QString shown = available >= nameWidth(name)
            ? name : QFontMetrics(font).elidedText(name, Qt::ElideRight, available);
        painter.drawText(QRect(x, 0, available, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        x += available;
    }
    if (showsArchiveMark()) {
        x += tagChipSpacing;
        const int mark = archiveSide();
        const QIcon icon = SymbolIcon::icon(u"archivebox", SystemColor::secondary(palette()));
        painter.drawPixmap(x, (height() - mark) / 2, icon.pixmap(QSize(mark, mark), ratio));
    }
}

void TagChip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The size hint depends on the font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

QFont TagChip::textFont() const
{
    return TextStyle::font(font(), m_compact ? TextStyle::Caption2 : TextStyle::Caption);
}

int TagChip::nameWidth(const QString &name) const
{
    // Rounded up, since a fraction cut off here would make the name too wide for its own space.
    return qCeil(QFontMetricsF(textFont()).horizontalAdvance(name));
}

int TagChip::symbolSide() const
{
    // The symbol stands a little smaller than the text line, as a semibold 8 or 10 point glyph.
    const QFont symbolFont = TextStyle::font(font(), m_compact ? TextStyle::Caption2 : TextStyle::Callout,
                                             QFont::DemiBold);
    return QFontMetrics(symbolFont).ascent();
}

int TagChip::archiveSide() const
{
    return QFontMetrics(TextStyle::font(font(), TextStyle::Caption2)).ascent();
}
