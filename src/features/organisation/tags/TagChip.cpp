/*
 * Turns an applied tag into a capsule image and puts that image on a widget or on a painter handed
 * in by a delegate. Both routes meet in the static paint(), which looks the chip up in an image
 * cache shared by the whole process and calls drawTagChip() only on a miss. sizeFor() and
 * drawTagChip() read the same measures and spacing constants, so a rect of the size that sizeFor()
 * returns holds the name uncut. The measures and images are function-local statics without
 * locking, so this code belongs on the GUI thread.
 */
#include "features/organisation/tags/TagChip.h"

#include "features/organisation/tags/TagChipText.h"
#include "features/organisation/tags/TagDisplayColor.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/Capsule.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

using namespace Qt::StringLiterals;

namespace {

// sizeFor() adds these gaps up and drawTagChip() steps through them again. A gap added on one side
// only would cut names or leave empty space.
constexpr int tagChipHorizontalPadding = 6;
constexpr int tagChipVerticalPadding = 2;
constexpr int tagChipSpacing = 4;

// Measuring, drawing and the cache key all take the name from here, so an icon-only tag
// consistently has an empty name and no gap after its symbol.
QString tagChipShownName(const AppliedTag &tag)
{
    return tag.definition.isIconOnly() ? QString() : tag.definition.displayName();
}

/** The measures of chips in one body font and style. */
struct TagChipMeasures
{
    TagChipMeasures(const QFont &body, bool compact)
        : text(TextStyle::font(body, compact ? TextStyle::Caption2 : TextStyle::Caption)),
          metrics(text),
          textHeight(QFontMetrics(text).height()),
          // The symbol stands a little smaller than the text line, as a semibold 8 or 10 point glyph.
          symbolSide(QFontMetrics(TextStyle::font(body, compact ? TextStyle::Caption2 : TextStyle::Callout,
                                                  QFont::DemiBold)).ascent()),
          archiveSide(QFontMetrics(TextStyle::font(body, TextStyle::Caption2)).ascent())
    {
    }

    // Rounds up because sizes are whole pixels: an advance of 40.2 needs 41, and 40 would already
    // elide the name.
    int nameWidth(const QString &name) const { return qCeil(metrics.horizontalAdvance(name)); }

    // Must stay declared before metrics: members are initialised in declaration order, and metrics
    // is built from this font.
    QFont text;
    QFontMetricsF metrics;
    int textHeight;
    int symbolSide;
    int archiveSide;
};

/**
 * The measures of the last body font asked for, per style: list rows draw many chips a frame,
 * and making fonts and their metrics costs more than drawing.
 */
const TagChipMeasures &tagChipMeasuresOf(const QFont &body, bool compact)
{
    // One slot per style, index 1 for compact. A call with another body font replaces the slot's
    // content, so a returned reference holds only until the next such call for that style; use it
    // at once and don't store it.
    static std::optional<std::pair<QFont, TagChipMeasures>> kept[2];
    std::optional<std::pair<QFont, TagChipMeasures>> &slot = kept[compact ? 1 : 0];
    if (!slot || slot->first != body)
        slot.emplace(body, TagChipMeasures(body, compact));
    return slot->second;
}

/** Draws the chip in full: its capsule, symbol, name and archive mark. */
void drawTagChip(QPainter &painter, const QRect &rect, const AppliedTag &tag, bool compact,
                 const QFont &body, const QPalette &palette, qreal ratio)
{
    const TagChipMeasures &measures = tagChipMeasuresOf(body, compact);
    const QColor color = TagDisplayColor::of(tag.definition.color, palette);
    Capsule::paint(painter, rect, TagDisplayColor::faded(color, TagChip::fillOpacity),
                   TagDisplayColor::faded(color, TagChip::outlineOpacity));

    // The font and pen set below belong to the caller's painter again after restore().
    painter.save();
    int x = rect.left() + tagChipHorizontalPadding;
    const int side = measures.symbolSide;
    painter.drawPixmap(x, rect.top() + (rect.height() - side) / 2,
                       SymbolIcon::icon(tag.definition.symbolName(), color).pixmap(QSize(side, side), ratio));
    x += side;

    const QString name = tagChipShownName(tag);
    // The mark's width and its gap are reserved before the name gets its space, so a long name is
    // elided rather than pushing the mark out of the capsule.
    const int archive = tag.definition.isArchived ? tagChipSpacing + measures.archiveSide : 0;
    if (!name.isEmpty()) {
        x += tagChipSpacing;
        // QRect::right() is left + width - 1, hence the + 1. With a rect 100 wide at 0, a symbol
        // of 10 and no archive mark, x is 6 + 10 + 4 = 20 and available is 100 - 20 - 6 = 74, the
        // name width for which sizeFor() gives 10 + 4 + 74 + 12 = 100.
        const int available = rect.right() + 1 - x - archive - tagChipHorizontalPadding;
        painter.setFont(measures.text);
        painter.setPen(palette.color(QPalette::WindowText));
        // Only a row squeezed below the natural width cuts the name.
        const QString shown = available >= measures.nameWidth(name)
            ? name : measures.metrics.elidedText(name, Qt::ElideRight, available);
        painter.drawText(QRect(x, rect.top(), available, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // Advances by the space granted, not by the text drawn, so the archive mark ends at the
        // right padding even when the rect is wider than the name needs.
        x += available;
    }
    if (tag.definition.isArchived) {
        x += tagChipSpacing;
        const int mark = measures.archiveSide;
        const QIcon icon = SymbolIcon::icon(u"archivebox", SystemColor::secondary(palette));
        painter.drawPixmap(x, rect.top() + (rect.height() - mark) / 2, icon.pixmap(QSize(mark, mark), ratio));
    }
    painter.restore();
}

/** What a chip's image depends on. */
struct TagChipImageKey
{
    // Every input that changes the pixels must be a field here; one left out would let a chip show
    // another chip's image. The position is absent on purpose, as it doesn't affect the image.
    QString symbol;
    QString name;
    QRgb color;
    QRgb text;
    // Zero for a tag that isn't archived, so a different secondary colour doesn't cause a second,
    // identical image.
    QRgb archiveMark;
    bool archived;
    bool compact;
    QFont body;
    QSize size;
    qreal ratio;

    friend bool operator==(const TagChipImageKey &, const TagChipImageKey &) = default;
};

// QHash finds this by argument-dependent lookup. A field added to the key is compared by the
// defaulted operator== at once, but has to be added here by hand to take part in the hash.
size_t qHash(const TagChipImageKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.symbol, key.name, key.color, key.text, key.archiveMark, key.archived,
                      key.compact, key.body, key.size.width(), key.size.height(), key.ratio);
}

/**
 * Chips drawn before, as images: a list shows the same few tags on many rows, and a capsule's
 * rounded outline and its shaped name cost far more to draw than an image.
 */
QHash<TagChipImageKey, QPixmap> &tagChipImages()
{
    static QHash<TagChipImageKey, QPixmap> images;
    // Pixmaps go before the application that made them.
    static const bool cleared = [] {
        // Post routines run while the application object is being destroyed, whereas the static
        // hash itself lives on until the program exits. The initialiser of the static bool
        // registers the routine once, on the first call.
        qAddPostRoutine([] { tagChipImages().clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return images;
}

/** Beyond this many images kept, they are made again as chips are painted. */
constexpr qsizetype tagChipImageLimit = 512;

} // namespace

// The tag is fixed for the widget's life, so its help text is built once here and serves as both
// tool tip and accessible name.
TagChip::TagChip(const AppliedTag &tag, bool compact, QWidget *parent)
    : QWidget(parent), m_tag(tag), m_compact(compact), m_helpText(TagChipText::helpText(tag))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Accessibility::setToolTip(*this, m_helpText);
    setAccessibleName(m_helpText);
}

QString TagChip::symbolName() const
{
    return m_tag.definition.symbolName();
}

QString TagChip::shownName() const
{
    return tagChipShownName(m_tag);
}

bool TagChip::showsArchiveMark() const
{
    return m_tag.definition.isArchived;
}

QColor TagChip::displayColor() const
{
    return TagDisplayColor::of(m_tag.definition.color, palette());
}

QSize TagChip::sizeHint() const
{
    return sizeFor(m_tag, m_compact, font());
}

QSize TagChip::minimumSizeHint() const
{
    return sizeHint();
}

void TagChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_tag, m_compact, font(), palette());
}

// Adds up, from left to right, what drawTagChip() draws. With a symbol of 10, a name of 40 and an
// archive mark of 8 the width is 10 + (4 + 40) + (4 + 8) + 2 * 6 = 78; an icon-only tag that isn't
// archived needs just 10 + 12 = 22.
QSize TagChip::sizeFor(const AppliedTag &tag, bool compact, const QFont &body)
{
    const TagChipMeasures &measures = tagChipMeasuresOf(body, compact);
    int width = measures.symbolSide;
    const QString name = tagChipShownName(tag);
    if (!name.isEmpty())
        width += tagChipSpacing + measures.nameWidth(name);
    if (tag.definition.isArchived)
        width += tagChipSpacing + measures.archiveSide;
    const int height = std::max(measures.textHeight, measures.symbolSide);
    return {width + 2 * tagChipHorizontalPadding, height + 2 * tagChipVerticalPadding};
}

void TagChip::paint(QPainter &painter, const QRect &rect, const AppliedTag &tag, bool compact,
                    const QFont &body, const QPalette &palette)
{
    // The pixel ratio is part of the key, so a window moved to a screen with another scale gets a
    // newly drawn, sharp image.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QColor color = TagDisplayColor::of(tag.definition.color, palette);
    TagChipImageKey key{tag.definition.symbolName(),
                        tagChipShownName(tag),
                        color.rgba(),
                        palette.color(QPalette::WindowText).rgba(),
                        tag.definition.isArchived ? SystemColor::secondary(palette).rgba() : QRgb(0),
                        tag.definition.isArchived,
                        compact,
                        body,
                        rect.size(),
                        ratio};
    QHash<TagChipImageKey, QPixmap> &images = tagChipImages();
    auto kept = images.constFind(key);
    if (kept == images.cend()) {
        // Drops the whole cache rather than single entries. This has to come before the insert
        // below, which sets the iterator anew; clearing after it would leave the iterator
        // dangling.
        if (images.size() >= tagChipImageLimit)
            images.clear();
        // The pixmap is sized in device pixels while drawing stays in logical ones: at ratio 2 an
        // 80 x 20 chip gets 160 x 40 pixels, and setDevicePixelRatio() scales the painter to
        // match. It therefore has to be set before the painter is opened.
        QPixmap image(rect.size() * ratio);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter imagePainter(&image);
        drawTagChip(imagePainter, QRect(QPoint(0, 0), rect.size()), tag, compact, body, palette, ratio);
        // Painting must be finished before the pixmap is copied into the cache.
        imagePainter.end();
        kept = images.insert(key, image);
    }
    painter.drawPixmap(rect.topLeft(), *kept);
}


// The size hint depends on the font, so the layout has to ask for it again. A palette change needs
// no such step: its colours are in the image key, and the next paint picks the matching image.
void TagChip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

#include "moc_TagChip.cpp"
