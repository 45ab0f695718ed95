/*
 * Measures, arranges and paints one pet row. content() turns a row into ready display strings,
 * layout() places them in the item's rectangle, and paint() draws the stored content into those
 * places. Height functions and layout() share the same fonts and spacing constants, so a change to
 * the vertical arrangement must be made in both petRowHeight() and layout(), or rows get cut off
 * or gain empty space.
 */
#include "features/pets/PetListRow.h"

#include "domain/lists/ListKind.h"
#include "domain/tags/ListRowTags.h"
#include "domain/values/DisplayText.h"
#include "features/lists/ListRowPainting.h"
#include "features/organisation/tags/TagChipRow.h"
#include "features/pets/PetRowListModel.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>

using namespace Qt::StringLiterals;

namespace {

// The row's stack sits this far inside the item; the colour marking reaches 8 and 3 beyond it.
constexpr int petRowSide = 12;
// Space above and below the stack inside the item. The marking takes 3 of these 4, so 1 remains to
// the item's edge and the markings of neighbouring rows stay 2 apart.
constexpr int petRowEnd = 4;
// 2 above and below the stack, 3 between its lines, 10 after the symbol column.
constexpr int petRowPadding = 2;
constexpr int petRowLineGap = 3;
constexpr int petRowSymbolWidth = 18;
constexpr int petRowSymbolGap = 10;
constexpr int petRowDateGap = 6;

/** The fonts of a pet row for one body font, with their metrics. */
struct PetRowFonts
{
    // Members are initialised in the order they are declared, not the order of this list. The
    // fonts must therefore stay declared before their metrics, and the metrics before titleHeight.
    explicit PetRowFonts(const QFont &body)
        : name(TextStyle::font(body, TextStyle::Body, QFont::DemiBold)),
          breed(TextStyle::font(body, TextStyle::Body, QFont::Medium)),
          caption(TextStyle::font(body, TextStyle::Caption)),
          detail(TextStyle::font(body, TextStyle::Callout)),
          nameMetrics(name),
          breedMetrics(breed),
          captionMetrics(caption),
          detailMetrics(detail),
          titleHeight(std::max(nameMetrics.height(), breedMetrics.height())),
          chipHeight(ListRowPainting::chipHeight(body))
    {
    }

    QFont name;
    QFont breed;
    QFont caption;
    QFont detail;
    QFontMetrics nameMetrics;
    QFontMetrics breedMetrics;
    QFontMetrics captionMetrics;
    QFontMetrics detailMetrics;
    int titleHeight;
    int chipHeight;
};

/** Kept for the last body font: rows are measured thousands of times a layout. */
const PetRowFonts &petRowFontsOf(const QFont &body)
{
    // Holds a single entry, so alternating between two body fonts rebuilds it each time. The
    // returned reference is good only until a call with another font replaces the entry, and the
    // unlocked static ties all callers to one thread.
    static std::optional<std::pair<QFont, PetRowFonts>> kept;
    if (!kept || kept->first != body)
        kept.emplace(body, PetRowFonts(body));
    return kept->second;
}

// With a title height of 20, a detail height of 18 and chips of 16, a row is 2 * (4 + 2) + 20 + 3
// + 18 = 53 high, and 53 + 3 + 16 = 72 with chips. The number of chips does not matter, as they
// get one line.
int petRowHeight(bool chips, const QFont &body)
{
    const PetRowFonts &fonts = petRowFontsOf(body);
    int height = 2 * (petRowEnd + petRowPadding) + fonts.titleHeight + petRowLineGap
        + fonts.detailMetrics.height();
    if (chips)
        height += petRowLineGap + fonts.chipHeight;
    return height;
}

} // namespace

PetRowContent PetListRow::content(const PetRowModel &row)
{
    PetRowContent content;
    content.id = row.id;
    content.name = row.name;
    // A breed that is missing or only spaces leaves content.breed unset, so no separator is left
    // hanging after the name.
    const QString breed = row.breed.value_or(QString()).trimmed();
    if (!breed.isEmpty())
        content.breed = DisplayText::separator + breed;
    content.knownSpecies = row.species == PetSpeciesValue::Dog || row.species == PetSpeciesValue::Cat;
    content.symbolName = content.knownSpecies ? u"pawprint"_s : u"questionmark.circle"_s;
    if (row.lastVisit)
        content.lastVisit = row.lastVisit->germanDisplay();
    content.kind = DisplayText::petKind(row.species, row.sex);
    content.owner = DisplayText::separator + ownerLine(row.ownerName, row.visitCount);
    // Chips include the inherited flags, but the row colour below comes from the pet's own tags
    // alone.
    content.chips = ListRowTags::ordered(row.tags + row.inheritedFlags);
    content.color = ListRowTags::color(row.tags);
    return content;
}

// Only exactly 1 takes the singular: 0 gives "0 Besuche" and 3 gives "3 Besuche".
QString PetListRow::ownerLine(const QString &ownerName, int visitCount)
{
    const QString visits = visitCount == 1 ? u"1 Besuch"_s : QString::number(visitCount) + u" Besuche"_s;
    return DisplayText::clientName(ownerName) + DisplayText::separator + visits;
}

int PetListRow::height(const PetRowContent &content, const QFont &body)
{
    return petRowHeight(!content.chips.isEmpty(), body);
}

// Answers from the raw row without building its content. It must look at the same two tag lists
// that content() joins into chips, or the measured height would not fit the painted row.
int PetListRow::rowHeight(const PetRowModel &row, const QFont &body)
{
    return petRowHeight(ListRowTags::hasChips(row.tags) || ListRowTags::hasChips(row.inheritedFlags), body);
}

int PetListRow::shapeHeight(bool chips, const QFont &body)
{
    return petRowHeight(chips, body);
}

// For an item 300 wide at (0, 0), the stack runs from x 12 to 288 and the text starts at 12 + 18 +
// 10 = 40. A date 60 wide begins at 228, so the title ends at 222 and is 182 wide; the detail line
// uses the full 248.
PetListRow::Layout PetListRow::layout(const PetRowContent &content, const QRect &item, const QFont &body)
{
    const PetRowFonts &fonts = petRowFontsOf(body);
    Layout layout;
    const QRect stack = item.adjusted(petRowSide, petRowEnd, -petRowSide, -petRowEnd);
    layout.marking = stack.adjusted(-8, -3, 8, 3);
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge just
    // past it, from which widths can be subtracted directly.
    const int right = stack.right() + 1;
    int y = stack.top() + petRowPadding;

    // The icon follows the name's font but never exceeds its column: an ascent of 14 gives a side
    // of 16, centred with 1 on either side. The text column stays put whatever the icon's size.
    const int side = std::min(petRowSymbolWidth, fonts.nameMetrics.ascent() + 2);
    layout.icon = QRect(stack.left() + (petRowSymbolWidth - side) / 2, y + 2, side, side);
    const int left = stack.left() + petRowSymbolWidth + petRowSymbolGap;

    int titleRight = right;
    if (content.lastVisit) {
        const int width = fonts.captionMetrics.horizontalAdvance(*content.lastVisit);
        layout.date = QRect(right - width, y, width, fonts.titleHeight);
        titleRight = layout.date.left() - petRowDateGap;
    }
    // A wide date in a narrow item can leave less than no room; the width is then 0 instead of
    // negative.
    layout.title = QRect(left, y, std::max(0, titleRight - left), fonts.titleHeight);
    y += fonts.titleHeight + petRowLineGap;
    layout.detail = QRect(left, y, std::max(0, right - left), fonts.detailMetrics.height());
    y += fonts.detailMetrics.height();

    if (!content.chips.isEmpty()) {
        const ListRowPainting::Chips chips = ListRowPainting::layoutChips(
            content.chips, TagChipRow::listRowLimit(ListKind::Pets), QPoint(left, y + petRowLineGap), body);
        layout.chips = chips.chips;
        layout.overflow = chips.overflow;
    }
    return layout;
}

void PetListRow::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // An index without stored content paints nothing, and returning before save() keeps the
    // painter's state balanced.
    const PetRowContent *content = PetRowListModel::contentOf(index);
    if (!content)
        return;
    const Layout parts = layout(*content, option.rect, option.font);
    const PetRowFonts &fonts = petRowFontsOf(option.font);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    ListRowPainting::paintGround(painter, option, parts.marking, content->color);

    const QColor primary = ListRowPainting::primary(option);
    const QColor secondary = ListRowPainting::secondary(option);
    const bool selected = option.state & QStyle::State_Selected;
    // The brand colour marks a dog or cat only while the row is unselected; on a selected row the
    // symbol takes the secondary colour that matches the selection.
    const QColor tint = content->knownSpecies && !selected ? Brand::petrol() : secondary;
    // Asks for a pixmap in the device's resolution, so the symbol stays sharp on a scaled display;
    // without a device it uses 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(parts.icon.topLeft(),
                        SymbolIcon::icon(content->symbolName, tint).pixmap(parts.icon.size(), ratio));

    // Name, breed and date share the first baseline.
    const int baseline = parts.title.top() + std::max(fonts.nameMetrics.ascent(), fonts.breedMetrics.ascent());
    const QString none;
    ListRowPainting::drawRuns(painter,
                              {{content->name, fonts.name, fonts.nameMetrics, primary},
                               {content->breed ? *content->breed : none, fonts.breed, fonts.breedMetrics, primary}},
                              parts.title.left(), baseline, parts.title.right() + 1);
    if (content->lastVisit) {
        ListRowPainting::drawRuns(painter, {{*content->lastVisit, fonts.caption, fonts.captionMetrics, secondary}},
                                  parts.date.left(), baseline, parts.date.right() + 1);
    }
    ListRowPainting::drawRuns(painter,
                              {{content->kind, fonts.detail, fonts.detailMetrics, primary},
                               {content->owner, fonts.detail, fonts.detailMetrics, secondary}},
                              parts.detail.left(), parts.detail.top() + fonts.detailMetrics.ascent(),
                              parts.detail.right() + 1);
    // The marking reaches 8 beyond the stack, so taking 8 off brings the chips' right limit back
    // to the stack's last column.
    ListRowPainting::paintChips(painter, option, content->chips, {parts.chips, parts.overflow},
                                parts.marking.right() - 8);
    painter->restore();
}

#include "moc_PetListRow.cpp"
