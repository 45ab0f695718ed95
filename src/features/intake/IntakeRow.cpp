/*
 * Turns a booking from the intake list into a painted row and into the height that row needs.
 * content() condenses the list item into texts and badges, and height() measures from the same
 * badges() list, so the space reserved matches what is drawn later. sizeHint() takes the item from
 * the model, while paint() fetches the content the model keeps, lets layout() place it and draws
 * each part into its rectangle. Fonts, metrics and badge widths come from one cached set shared by
 * measuring and painting; it has no lock and so relies on calls from a single thread.
 */
#include "features/intake/IntakeRow.h"

#include "domain/intake/IntakeDisplayText.h"
#include "domain/values/DisplayText.h"
#include "features/intake/IntakeFilter.h"
#include "features/intake/IntakeRowListModel.h"
#include "features/lists/ListRowPainting.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/StatusBadge.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// As the other list rows: the stack sits this far inside the item, 2 above and below, 3 between lines.
constexpr int intakeRowSide = 12;
constexpr int intakeRowEnd = 4;
constexpr int intakeRowPadding = 2;
constexpr int intakeRowLineGap = 3;
constexpr int intakeRowTitleGap = 6;
constexpr int intakeRowBadgeGap = 6;
constexpr int intakeRowBadgeLineGap = 4;
constexpr int intakeRowSymbolGap = 4;
// Used when the style option carries no item view whose viewport could be measured.
constexpr int intakeRowFallbackWidth = 320;

/** The fonts of a row for one body font, with their metrics and the badge widths met so far. */
struct IntakeRowFonts
{
    // Members are initialised in declaration order, fonts before metrics before heights, because
    // each group is computed from the one before; keep that order when adding members. The title
    // line may also hold the caption text, so its height is the larger of the two.
    explicit IntakeRowFonts(const QFont &body)
        : title(TextStyle::font(body, TextStyle::Body, QFont::DemiBold)),
          names(TextStyle::font(body, TextStyle::Callout)),
          caption(TextStyle::font(body, TextStyle::Caption)),
          body(body),
          titleMetrics(title),
          namesMetrics(names),
          captionMetrics(caption),
          titleHeight(std::max(titleMetrics.height(), captionMetrics.height())),
          badgeHeight(StatusBadge::sizeFor(u"X"_s, body).height())
    {
    }

    int badgeWidth(const QString &text) const
    {
        // A list holds few distinct badge texts; measuring each once keeps layouts cheap.
        auto found = badgeWidths.constFind(text);
        if (found == badgeWidths.cend())
            found = badgeWidths.insert(text, StatusBadge::sizeFor(text, body).width());
        return *found;
    }

    QFont title;
    QFont names;
    QFont caption;
    QFont body;
    QFontMetrics titleMetrics;
    QFontMetrics namesMetrics;
    QFontMetrics captionMetrics;
    int titleHeight;
    int badgeHeight;
    // Mutable because badgeWidth() fills it through the const reference that callers get. The
    // widths hold for this body font only and go away with the object when the font changes.
    mutable QHash<QString, int> badgeWidths;
};

// Keeps the set for the last body font only: the same font reuses it, another font replaces it. A
// reference obtained earlier no longer stands for its old font after that, so hold the result only
// while working with one font, as paint() does when it calls layout() with the same option.font.
const IntakeRowFonts &intakeRowFontsOf(const QFont &body)
{
    static std::optional<std::pair<QFont, IntakeRowFonts>> kept;
    if (!kept || kept->first != body)
        kept.emplace(body, IntakeRowFonts(body));
    return kept->second;
}

/** The badges placed from topLeft, wrapping past `right`; returns the rectangles. */
QList<QRect> intakeRowBadgeRects(const QList<IntakeRowContent::Badge> &badges, QPoint topLeft, int right,
                                 const IntakeRowFonts &fonts)
{
    QList<QRect> rects;
    int x = topLeft.x();
    int y = topLeft.y();
    for (const IntakeRowContent::Badge &badge : badges) {
        const int width = fonts.badgeWidth(badge.text);
        // The first badge of a line stays there even when it is too wide, so no empty line arises.
        // With a left edge of 0, right 100 and widths 60 and 50, the second badge would start at
        // 66 and end at 116, so it moves back to 0, one badge height plus 4 lower.
        if (x > topLeft.x() && x + width > right) {
            x = topLeft.x();
            y += fonts.badgeHeight + intakeRowBadgeLineGap;
        }
        rects.append(QRect(x, y, width, fonts.badgeHeight));
        x += width + intakeRowBadgeGap;
    }
    return rects;
}

// Adds up the same parts that layout() places. The two must change together, or the last badge
// line is cut off or leaves a gap.
int intakeRowHeightFor(const QList<IntakeRowContent::Badge> &badges, int width, const IntakeRowFonts &fonts)
{
    // The stack loses 12 on each side, so 320 leaves 296. The floor of 1 keeps very narrow widths
    // positive; each badge then takes a line of its own.
    const int stackWidth = std::max(1, width - 2 * intakeRowSide);
    const QList<QRect> rects = intakeRowBadgeRects(badges, QPoint(0, 0), stackWidth, fonts);
    // Rectangles run downwards, so the last one has the lowest edge. QRect::bottom() is top plus
    // height minus 1, hence the + 1: a badge height of 18 on two lines gives a second top of 22, a
    // bottom of 39 and a block of 40. Without badges one line is still reserved.
    const int badgeBlock = rects.isEmpty() ? fonts.badgeHeight : rects.constLast().bottom() + 1;
    return 2 * (intakeRowEnd + intakeRowPadding) + fonts.titleHeight + intakeRowLineGap
        + fonts.namesMetrics.height() + intakeRowLineGap + badgeBlock;
}

} // namespace

QString IntakeRow::waitingText()
{
    return u"Wartet auf Übertragung"_s;
}

QString IntakeRow::waitingSymbol()
{
    return u"clock"_s;
}

// Zero takes the plural too, but badges() asks only for counts above zero.
QString IntakeRow::suggestionText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? u" Vorschlag"_s : u" Vorschläge"_s);
}

QString IntakeRow::namesLine(const IntakeListItem &item)
{
    QStringList parts;
    if (item.clientName)
        parts.append(*item.clientName);
    if (item.petName)
        parts.append(*item.petName);
    if (item.species)
        parts.append(item.species->germanLabel());
    return IntakeDisplayText::line(parts.join(DisplayText::separator));
}

// The state badge is unconditional, so the list never comes back empty. A condition added here
// changes both the drawn content and the measured height.
QList<IntakeRowContent::Badge> IntakeRow::badges(const IntakeListItem &item)
{
    const BookingIntakeRecord &record = item.record;
    QList<IntakeRowContent::Badge> badges{
        {IntakeDisplayText::line(record.state.germanLabel()), IntakeFilter::stateTone(item)}};
    if (record.sourceChanged)
        badges.append({u"geändert"_s, StatusTone::Attention});
    // Only open suggestions count: three suggestions with one still open give "1 Vorschlag".
    const auto open = std::count_if(record.suggestions.cbegin(), record.suggestions.cend(),
                                    [](const IntakeSuggestion &suggestion) { return suggestion.isOpen(); });
    if (open > 0)
        badges.append({suggestionText(open), StatusTone::Attention});
    if (!item.proposedFacts.isEmpty())
        badges.append({u"Abweichung prüfen"_s, StatusTone::Attention});
    if (record.sourcePresence == u"missing")
        badges.append({u"im Kalender gelöscht"_s, StatusTone::Neutral});
    return badges;
}

IntakeRowContent IntakeRow::content(const IntakeListItem &item)
{
    IntakeRowContent content;
    content.id = item.id();
    content.name = IntakeDisplayText::line(item.record.title());
    content.waiting = item.waitingForTransfer();
    content.names = namesLine(item);
    content.badges = badges(item);
    return content;
}

int IntakeRow::height(const IntakeListItem &item, int width, const QFont &body)
{
    return intakeRowHeightFor(badges(item), width, intakeRowFontsOf(body));
}

// Half the largest int is far wider than a line of badges, so nothing wraps, and it leaves
// headroom for the additions in the wrap test.
int IntakeRow::singleLineHeight(const IntakeListItem &item, const QFont &body)
{
    return height(item, std::numeric_limits<int>::max() / 2, body);
}

IntakeRow::Layout IntakeRow::layout(const IntakeRowContent &content, const QRect &item, const QFont &body)
{
    const IntakeRowFonts &fonts = intakeRowFontsOf(body);
    Layout layout;
    const QRect stack = item.adjusted(intakeRowSide, intakeRowEnd, -intakeRowSide, -intakeRowEnd);
    // The marking reaches 8 sideways and 3 vertically past the stack, which leaves it 4 and 1
    // inside the item rectangle, so the markings of neighbouring rows do not touch.
    layout.marking = stack.adjusted(-8, -3, 8, 3);
    const int left = stack.left();
    // QRect::right() is the last pixel inside; the + 1 makes the edge exclusive, so that right -
    // left is the width.
    const int right = stack.right() + 1;
    int y = stack.top() + intakeRowPadding;

    int titleRight = right;
    if (content.waiting) {
        const int symbol = fonts.captionMetrics.ascent();
        const int width = symbol + intakeRowSymbolGap + fonts.captionMetrics.horizontalAdvance(waitingText());
        // Aligned to the right and clamped to the stack. With left 12, right 288 and a width of
        // 120 it starts at 168, and the title ends at 162, 150 wide. If it fills the whole line,
        // the title shrinks to width 0.
        layout.waiting = QRect(std::max(left, right - width), y, std::min(width, right - left), fonts.titleHeight);
        titleRight = layout.waiting.left() - intakeRowTitleGap;
    }
    layout.title = QRect(left, y, std::max(0, titleRight - left), fonts.titleHeight);
    y += fonts.titleHeight + intakeRowLineGap;
    layout.names = QRect(left, y, right - left, fonts.namesMetrics.height());
    y += layout.names.height() + intakeRowLineGap;
    layout.badges = intakeRowBadgeRects(content.badges, QPoint(left, y), right, fonts);
    return layout;
}

QSize IntakeRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // An index from another model, a proxy included, fails the cast and yields an invalid size.
    // IntakeRowListModel declares no Q_OBJECT, so qobject_cast would not serve here.
    const auto *model = dynamic_cast<const IntakeRowListModel *>(index.model());
    if (!model || !index.isValid())
        return {};
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const int width = view ? view->viewport()->width() : intakeRowFallbackWidth;
    // The view gives every row its full width; this is only the least it asks for.
    return {160, height(model->rows().at(index.row()), width, option.font)};
}

void IntakeRow::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const IntakeRowContent *content = IntakeRowListModel::contentOf(index);
    if (!content)
        return;
    const IntakeRowFonts &fonts = intakeRowFontsOf(option.font);
    const Layout parts = layout(*content, option.rect, option.font);
    painter->save();
    ListRowPainting::paintGround(painter, option, parts.marking, std::nullopt);

    // Centres the title's ascent and descent in the line: height 20, ascent 14 and descent 4 put
    // the baseline 15 below the top. The waiting text uses the same baseline, so both fonts stand
    // on one line.
    const int titleBaseline = parts.title.top() + (fonts.titleHeight + fonts.titleMetrics.ascent()
                                                   - fonts.titleMetrics.descent()) / 2;
    ListRowPainting::drawRuns(painter, {{content->name, fonts.title, fonts.titleMetrics,
                                         ListRowPainting::primary(option)}},
                              parts.title.left(), titleBaseline, parts.title.right() + 1);
    // On the selection the row's colours give way to its text colour, which reads on it.
    const bool selected = option.state & QStyle::State_Selected;
    if (content->waiting) {
        const QColor orange =
            selected ? ListRowPainting::primary(option) : statusToneColor(StatusTone::Attention, option.palette);
        // Must equal the symbol width that layout() counted, or the text beside it no longer fits
        // its rectangle.
        const int side = fonts.captionMetrics.ascent();
        const QPixmap symbol = SymbolIcon::icon(waitingSymbol(), orange)
                                   .pixmap(QSize(side, side), painter->device()->devicePixelRatioF());
        painter->drawPixmap(parts.waiting.left(), parts.waiting.center().y() - side / 2, symbol);
        ListRowPainting::drawRuns(painter, {{waitingText(), fonts.caption, fonts.captionMetrics, orange}},
                                  parts.waiting.left() + side + intakeRowSymbolGap, titleBaseline,
                                  parts.waiting.right() + 1);
    }
    ListRowPainting::drawRuns(painter, {{content->names, fonts.names, fonts.namesMetrics,
                                         ListRowPainting::primary(option)}},
                              parts.names.left(), parts.names.top() + fonts.namesMetrics.ascent(),
                              parts.names.right() + 1);

    painter->setRenderHint(QPainter::Antialiasing);
    // layout() makes one rectangle per badge in the same order, so one index serves both lists.
    for (qsizetype badge = 0; badge < parts.badges.size(); ++badge) {
        const IntakeRowContent::Badge &shown = content->badges[badge];
        StatusBadge::paint(*painter, parts.badges[badge], shown.text, shown.tone,
                           selected ? ListRowPainting::primary(option) : statusToneColor(shown.tone, option.palette),
                           option.font);
    }
    painter->restore();
}

#include "moc_IntakeRow.cpp"
