/*
 * Measures, lays out and paints one client row. content() turns a row model into finished texts
 * and symbols, layout() places them inside the item rectangle, and paint() draws them at those
 * places. Heights can be had from the content, the row model or the index's shape, and all three
 * go through clientRowHeight(), whose sum has to follow the same steps as layout(). Fonts and
 * metrics come from one shared entry for the last body font used.
 */
#include "features/clients/ClientRow.h"

#include "domain/lists/ListKind.h"
#include "domain/tags/ListRowTags.h"
#include "domain/values/DisplayText.h"
#include "features/clients/ClientRowListModel.h"
#include "features/lists/ListRowPainting.h"
#include "features/organisation/tags/TagChipRow.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>

using namespace Qt::StringLiterals;

namespace {

// The row's stack sits this far inside the item; the colour marking reaches 8 and 3 beyond it.
constexpr int clientRowSide = 12;
constexpr int clientRowEnd = 4;
// Inside the stack: 2 above and below, 3 between lines.
constexpr int clientRowPadding = 2;
constexpr int clientRowLineGap = 3;
constexpr int clientRowHeadGap = 6;
// Icons are centred in this column; with the text starting at 19, 5 pixels stay free between the
// two.
constexpr int clientRowIconColumn = 14;
// Pet names and the "+N" line start past the icon column.
constexpr int clientRowPetIndent = 19;
// Pets always listed; more only while they continue a run of one name.
constexpr int shownPets = 3;

/** The fonts of a row for one body font, with their metrics. */
struct ClientRowFonts
{
    explicit ClientRowFonts(const QFont &body)
        : name(TextStyle::font(body, TextStyle::Body, QFont::DemiBold)),
          city(TextStyle::font(body, TextStyle::Callout)),
          caption(TextStyle::font(body, TextStyle::Caption)),
          pet(TextStyle::font(body, TextStyle::Callout)),
          petName(TextStyle::font(body, TextStyle::Callout, QFont::Medium)),
          nameMetrics(name),
          cityMetrics(city),
          captionMetrics(caption),
          petMetrics(pet),
          petNameMetrics(petName),
          headAscent(std::max({nameMetrics.ascent(), cityMetrics.ascent(), captionMetrics.ascent()})),
          headHeight(headAscent
                     + std::max({nameMetrics.descent(), cityMetrics.descent(), captionMetrics.descent()})),
          petHeight(std::max(petMetrics.height(), petNameMetrics.height())),
          captionHeight(captionMetrics.height()),
          chipHeight(ListRowPainting::chipHeight(body))
    {
    }

    // Members are initialised in the order declared here, so the fonts must stay before their
    // metrics, and the metrics before the heights computed from them.
    QFont name;
    QFont city;
    QFont caption;
    QFont pet;
    QFont petName;
    QFontMetrics nameMetrics;
    QFontMetrics cityMetrics;
    QFontMetrics captionMetrics;
    QFontMetrics petMetrics;
    QFontMetrics petNameMetrics;
    int headAscent;
    // The three head fonts share a baseline, so this adds the largest ascent to the largest
    // descent. With 12 + 3 and 10 + 5 the line needs 17, although neither font is taller than 15.
    int headHeight;
    int petHeight;
    int captionHeight;
    int chipHeight;
};

/**
 * The fonts of the last body font asked for: rows are measured thousands of times a layout,
 * and making fonts and their metrics costs more than measuring.
 */
const ClientRowFonts &clientRowFontsOf(const QFont &body)
{
    // A single entry without a lock, so calls must stay on one thread.
    static std::optional<std::pair<QFont, ClientRowFonts>> kept;
    if (!kept || kept->first != body)
        kept.emplace(body, ClientRowFonts(body));
    // The reference points into the kept entry: a call with another body font replaces it, so it
    // must not be held across such a call.
    return kept->second;
}

// Each line below the head brings its own gap above it. With a head of 18 and two pet lines of 17,
// the height is 12 + 18 + 2 * 20 = 70; chips of 20 make it 93. A new part or gap must be added in
// layout() too, or the last line no longer fits the item.
int clientRowHeight(qsizetype pets, bool morePets, bool chips, const QFont &body)
{
    const ClientRowFonts &fonts = clientRowFontsOf(body);
    int height = 2 * (clientRowEnd + clientRowPadding) + fonts.headHeight;
    height += int(pets) * (clientRowLineGap + fonts.petHeight);
    if (morePets)
        height += clientRowLineGap + fonts.captionHeight;
    if (chips)
        height += clientRowLineGap + fonts.chipHeight;
    return height;
}

} // namespace

ClientRowContent ClientRow::content(const ClientRowModel &row)
{
    ClientRowContent content;
    content.id = row.id;
    content.name = DisplayText::clientName(row.displayName);
    content.city = row.city;
    if (row.lastVisit)
        content.lastVisit = row.lastVisit->germanDisplay();
    const int visible = visibleCount(row.pets);
    for (int index = 0; index < visible; ++index) {
        const ClientRowPet &pet = row.pets[index];
        const bool known = pet.species == PetSpeciesValue::Dog || pet.species == PetSpeciesValue::Cat;
        content.pets.append({known ? u"pawprint"_s : u"questionmark.circle"_s, petLine(pet)});
    }
    if (visible < row.pets.size())
        content.morePets = morePetsText(row.pets.size() - visible);
    content.chips = ListRowTags::ordered(row.tags);
    content.color = ListRowTags::color(row.tags);
    return content;
}

int ClientRow::visibleCount(const QList<ClientRowPet> &pets)
{
    // Up to three pets show whatever their names are. Beyond that, the loop starts at the fourth
    // pet and stops at the first whose name differs from the one before: Bella, Rex, Mia, mia, Max
    // gives 4, leaving one hidden. If the run lasts to the end, all show.
    if (pets.size() <= shownPets)
        return int(pets.size());
    const auto normalised = [&pets](qsizetype index) { return pets[index].name.toLower().simplified(); };
    for (qsizetype k = shownPets; k < pets.size(); ++k) {
        if (normalised(k) != normalised(k - 1))
            return int(k);
    }
    return int(pets.size());
}

ClientPetLine ClientRow::petLine(const ClientRowPet &pet)
{
    ClientPetLine line;
    line.name = pet.name;
    // A breed of blanks only counts as missing, and the species then takes its place among the
    // dimmed details.
    const QString breed = pet.breed.value_or(QString()).trimmed();
    QStringList details;
    if (breed.isEmpty())
        details.append(pet.species.germanLabel());
    else
        line.breed = DisplayText::separator + breed;
    if (pet.reference)
        details.append(*pet.reference);
    // The separator leads the text, because paint() draws name, breed and detail directly one
    // after another.
    if (!details.isEmpty())
        line.detail = DisplayText::separator + details.join(DisplayText::separator);
    return line;
}

QString ClientRow::menuLabel(const ClientRowPet &pet)
{
    const QString identity = DisplayText::petIdentity(pet.name, pet.breed, pet.species);
    return pet.reference ? identity + DisplayText::separator + *pet.reference : identity;
}

QString ClientRow::morePetsText(qsizetype hidden)
{
    if (hidden == 1)
        return u"+1 weiteres Tier"_s;
    return u"+"_s + QString::number(hidden) + u" weitere Tiere"_s;
}

int ClientRow::height(const ClientRowContent &content, const QFont &body)
{
    return clientRowHeight(content.pets.size(), content.morePets.has_value(), !content.chips.isEmpty(), body);
}

int ClientRow::rowHeight(const ClientRowModel &row, const QFont &body)
{
    const int visible = visibleCount(row.pets);
    // hasChips() must agree with whether content() ends up with chips, or this height and height()
    // differ for the same row.
    return clientRowHeight(visible, visible < row.pets.size(), ListRowTags::hasChips(row.tags), body);
}

std::optional<int> ClientRow::shapeHeight(const ClientListIndex::RowShape &shape, const QFont &body)
{
    if (shape.pets > shownPets)
        return std::nullopt;
    // Up to three pets visibleCount() shows them all, so there is no line for hidden pets and the
    // names need not be read.
    return clientRowHeight(shape.pets, false, shape.chips, body);
}

ClientRow::Layout ClientRow::layout(const ClientRowContent &content, const QRect &item, const QFont &body)
{
    const ClientRowFonts &fonts = clientRowFontsOf(body);
    Layout layout;
    const QRect stack = item.adjusted(clientRowSide, clientRowEnd, -clientRowSide, -clientRowEnd);
    // Undoes part of the inset: the marking ends 4 from the item's sides and 1 from its top and
    // bottom.
    layout.marking = stack.adjusted(-8, -3, 8, 3);
    const int left = stack.left();
    // QRect::right() is the last pixel inside, so one is added to get the edge that widths are
    // counted from.
    const int right = stack.right() + 1;
    int y = stack.top() + clientRowPadding;

    // The head line: the name keeps its room before the place; the date sits at the end.
    int nameRight = right;
    if (content.lastVisit) {
        const int width = fonts.captionMetrics.horizontalAdvance(*content.lastVisit);
        layout.date = QRect(right - width, y, width, fonts.headHeight);
        nameRight = layout.date.left() - clientRowHeadGap;
    }
    // The inner max keeps the upper bound from falling below zero, which std::clamp does not
    // allow. In an item 300 wide with a date of 60, the date starts at 228 and the name may run
    // from 12 to 222.
    const int nameWidth = std::clamp(fonts.nameMetrics.horizontalAdvance(content.name), 0,
                                     std::max(0, nameRight - left));
    layout.name = QRect(left, y, nameWidth, fonts.headHeight);
    if (content.city) {
        // The place gets only what the name leaves. If the name fills its room up to 222, the
        // place would start at 228, past the limit, and its width becomes 0.
        const int cityLeft = layout.name.right() + 1 + clientRowHeadGap;
        const int width = std::clamp(fonts.cityMetrics.horizontalAdvance(*content.city), 0,
                                     std::max(0, nameRight - cityLeft));
        layout.city = QRect(cityLeft, y, width, fonts.headHeight);
    }
    y += fonts.headHeight;

    const int petLeft = left + clientRowPetIndent;
    for (qsizetype index = 0; index < content.pets.size(); ++index) {
        y += clientRowLineGap;
        // The icon is a square as high as the caption's ascent, centred in the icon column and in
        // the pet line.
        const int side = fonts.captionMetrics.ascent();
        layout.petIcons.append(QRect(left + (clientRowIconColumn - side) / 2,
                                     y + (fonts.petHeight - side) / 2, side, side));
        layout.petLines.append(QRect(petLeft, y, std::max(0, right - petLeft), fonts.petHeight));
        y += fonts.petHeight;
    }
    if (content.morePets) {
        y += clientRowLineGap;
        layout.morePets = QRect(petLeft, y, std::max(0, right - petLeft), fonts.captionHeight);
        y += fonts.captionHeight;
    }
    if (!content.chips.isEmpty()) {
        y += clientRowLineGap;
        // The chips are the last part, so y is not moved on after them. Those beyond the row limit
        // get no rectangle and are counted by the overflow one.
        const ListRowPainting::Chips chips = ListRowPainting::layoutChips(
            content.chips, TagChipRow::listRowLimit(ListKind::Clients), QPoint(left, y), body);
        layout.chips = chips.chips;
        layout.overflow = chips.overflow;
    }
    return layout;
}

void ClientRow::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Without content nothing is drawn; this return comes before save(), so the painter's state
    // stays balanced.
    const ClientRowContent *content = ClientRowListModel::contentOf(index);
    if (!content)
        return;
    const Layout parts = layout(*content, option.rect, option.font);
    // Must be the same font as given to layout(), so that the texts are drawn with the metrics
    // they were measured with.
    const ClientRowFonts &fonts = clientRowFontsOf(option.font);
    
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The ground comes first, since the texts and icons are drawn over it.
    ListRowPainting::paintGround(painter, option, parts.marking, content->color);

    const QColor primary = ListRowPainting::primary(option);
    const QColor secondary = ListRowPainting::secondary(option);
    // Name, place and date differ in font but stand on this one baseline, set by the tallest
    // ascent among them.
    const int baseline = parts.name.top() + fonts.headAscent;
    ListRowPainting::drawRuns(painter, {{content->name, fonts.name, fonts.nameMetrics, primary}}, parts.name.left(),
                      baseline, parts.name.right() + 1);
    if (content->city) {
        ListRowPainting::drawRuns(painter, {{*content->city, fonts.city, fonts.cityMetrics, secondary}}, parts.city.left(),
                          baseline, parts.city.right() + 1);
    }
    if (content->lastVisit) {
        ListRowPainting::drawRuns(painter, {{*content->lastVisit, fonts.caption, fonts.captionMetrics, secondary}},
                          parts.date.left(), baseline, parts.date.right() + 1);
    }

    // The icon size is in logical pixels; the ratio lets the pixmap have enough device pixels on a
    // scaled display.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Stands in for an absent breed or detail, so the list of runs keeps its fixed order of name,
    // breed, detail.
    const QString none;
    for (qsizetype pet = 0; pet < content->pets.size(); ++pet) {
        const ClientRowContent::Pet &line = content->pets[pet];
        // layout() appended one icon and one text rectangle for each pet of this content, so the
        // same index fits all three lists.
        const QRect icon = parts.petIcons[pet];
        painter->drawPixmap(icon.topLeft(), SymbolIcon::icon(line.symbolName, secondary).pixmap(icon.size(), ratio));
        const QRect text = parts.petLines[pet];
        ListRowPainting::drawRuns(painter,
                          {{line.line.name, fonts.petName, fonts.petNameMetrics, primary},
                           {line.line.breed ? *line.line.breed : none, fonts.pet, fonts.petMetrics, primary},
                           {line.line.detail ? *line.line.detail : none, fonts.pet, fonts.petMetrics, secondary}},
                          text.left(), text.top() + fonts.petNameMetrics.ascent(), text.right() + 1);
    }
    if (content->morePets) {
        ListRowPainting::drawRuns(painter, {{*content->morePets, fonts.caption, fonts.captionMetrics, secondary}},
                          parts.morePets.left(), parts.morePets.top() + fonts.captionMetrics.ascent(),
                          parts.morePets.right() + 1);
    }

    // The marking reaches 8 beyond the stack, so taking 8 off again gives the stack's right edge.
    // The 8 has to match the one in layout().
    ListRowPainting::paintChips(painter, option, content->chips, {parts.chips, parts.overflow},
                                parts.marking.right() - 8);
    painter->restore();
}

#include "moc_ClientRow.cpp"
