#include "features/clients/ClientRow.h"

#include "domain/lists/ListKind.h"
#include "domain/tags/ListRowTags.h"
#include "domain/values/DisplayText.h"
#include "features/clients/ClientRowListModel.h"
#include "features/organisation/DrawnTagChips.h"
#include "features/organisation/TagChip.h"
#include "features/organisation/TagChipRow.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/ColorMarking.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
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
constexpr int clientRowIconColumn = 14;
// Pet names and the "+N" line start past the icon column.
constexpr int clientRowPetIndent = 19;

/** The fonts of a row for one body font. */
struct ClientRowFonts
{
    explicit ClientRowFonts(const QFont &body)
        : name(TextStyle::font(body, TextStyle::Body, QFont::DemiBold)),
          city(TextStyle::font(body, TextStyle::Callout)),
          caption(TextStyle::font(body, TextStyle::Caption)),
          pet(TextStyle::font(body, TextStyle::Callout)),
          petName(TextStyle::font(body, TextStyle::Callout, QFont::Medium)),
          headAscent(std::max({QFontMetrics(name).ascent(), QFontMetrics(city).ascent(),
                               QFontMetrics(caption).ascent()})),
          headHeight(headAscent
                     + std::max({QFontMetrics(name).descent(), QFontMetrics(city).descent(),
                                 QFontMetrics(caption).descent()})),
          petHeight(std::max(QFontMetrics(pet).height(), QFontMetrics(petName).height())),
          captionHeight(QFontMetrics(caption).height()),
          chipHeight(TagChip::sizeFor(AppliedTag{}, true, body).height())
    {
    }

    QFont name;
    QFont city;
    QFont caption;
    QFont pet;
    QFont petName;
    int headAscent;
    int headHeight;
    int petHeight;
    int captionHeight;
    int chipHeight;
};

/** The fonts of the last body font asked for; rows are measured thousands of times a layout. */
const ClientRowFonts &clientRowFontsOf(const QFont &body)
{
    static std::optional<std::pair<QFont, ClientRowFonts>> kept;
    if (!kept || kept->first != body)
        kept.emplace(body, ClientRowFonts(body));
    return kept->second;
}

int clientRowTextWidth(const QFont &font, const QString &text)
{
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

/** One run of a pet line. */
struct ClientRowRun
{
    QString text;
    QFont font;
    QColor color;
};

/** Draws the runs from x on the baseline, cutting the run that reaches past `right`. */
void clientRowDrawRuns(QPainter *painter, const QList<ClientRowRun> &runs, int x, int baseline, int right)
{
    for (const ClientRowRun &run : runs) {
        const int available = right - x;
        if (available <= 0)
            return;
        const QFontMetrics metrics(run.font);
        const QString shown = metrics.elidedText(run.text, Qt::ElideRight, available);
        painter->setFont(run.font);
        painter->setPen(run.color);
        painter->drawText(QPoint(x, baseline), shown);
        if (shown != run.text)
            return;
        x += metrics.horizontalAdvance(run.text);
    }
}

QColor clientRowSecondary(const QStyleOptionViewItem &option, bool selected)
{
    if (!selected)
        return SystemColor::secondary(option.palette);
    QColor dimmed = option.palette.color(QPalette::HighlightedText);
    dimmed.setAlphaF(0.8f);
    return dimmed;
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
    constexpr int shown = 3;
    if (pets.size() <= shown)
        return int(pets.size());
    const auto normalised = [&pets](qsizetype index) { return pets[index].name.toLower().simplified(); };
    for (qsizetype k = shown; k < pets.size(); ++k) {
        if (normalised(k) != normalised(k - 1))
            return int(k);
    }
    return int(pets.size());
}

ClientPetLine ClientRow::petLine(const ClientRowPet &pet)
{
    ClientPetLine line;
    line.name = pet.name;
    const QString breed = pet.breed.value_or(QString()).trimmed();
    QStringList details;
    if (breed.isEmpty())
        details.append(pet.species.germanLabel());
    else
        line.breed = DisplayText::separator + breed;
    if (pet.reference)
        details.append(*pet.reference);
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

QString ClientRow::lastVisitHelp()
{
    return u"Letzter Besuch"_s;
}

int ClientRow::height(const ClientRowContent &content, const QFont &body)
{
    const ClientRowFonts &fonts = clientRowFontsOf(body);
    int height = 2 * (clientRowEnd + clientRowPadding) + fonts.headHeight;
    height += int(content.pets.size()) * (clientRowLineGap + fonts.petHeight);
    if (content.morePets)
        height += clientRowLineGap + fonts.captionHeight;
    if (!content.chips.isEmpty())
        height += clientRowLineGap + fonts.chipHeight;
    return height;
}

ClientRow::Layout ClientRow::layout(const ClientRowContent &content, const QRect &item, const QFont &body)
{
    const ClientRowFonts &fonts = clientRowFontsOf(body);
    Layout layout;
    const QRect stack = item.adjusted(clientRowSide, clientRowEnd, -clientRowSide, -clientRowEnd);
    layout.marking = stack.adjusted(-8, -3, 8, 3);
    const int left = stack.left();
    const int right = stack.right() + 1;
    int y = stack.top() + clientRowPadding;

    // The head line: the name keeps its room before the place; the date sits at the end.
    int nameRight = right;
    if (content.lastVisit) {
        const int width = clientRowTextWidth(fonts.caption, *content.lastVisit);
        layout.date = QRect(right - width, y, width, fonts.headHeight);
        nameRight = layout.date.left() - clientRowHeadGap;
    }
    const int nameWidth = std::clamp(clientRowTextWidth(fonts.name, content.name), 0,
                                     std::max(0, nameRight - left));
    layout.name = QRect(left, y, nameWidth, fonts.headHeight);
    if (content.city) {
        const int cityLeft = layout.name.right() + 1 + clientRowHeadGap;
        const int width = std::clamp(clientRowTextWidth(fonts.city, *content.city), 0,
                                     std::max(0, nameRight - cityLeft));
        layout.city = QRect(cityLeft, y, width, fonts.headHeight);
    }
    y += fonts.headHeight;

    const int petLeft = left + clientRowPetIndent;
    for (qsizetype index = 0; index < content.pets.size(); ++index) {
        y += clientRowLineGap;
        const int side = QFontMetrics(fonts.caption).ascent();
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
        const DrawnTagChips::Layout chips =
            DrawnTagChips::layout(content.chips, TagChipRow::listRowLimit(ListKind::Clients),
                                  QRect(left, y, std::max(0, right - left), fonts.chipHeight), body, false);
        layout.chips = chips.chips;
        layout.overflow = chips.overflow;
    }
    return layout;
}

void ClientRow::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ClientRowContent *content = ClientRowListModel::contentOf(index);
    if (!content)
        return;
    const Layout parts = layout(*content, option.rect, option.font);
    const ClientRowFonts &fonts = clientRowFontsOf(option.font);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected || option.state & QStyle::State_MouseOver) {
        QColor fill = option.palette.color(group, QPalette::Highlight);
        if (!selected) {
            fill = option.palette.color(QPalette::Text);
            fill.setAlphaF(0.06f);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(parts.marking, 6, 6);
    }
    ColorMarking::listRow(content->color, selected)
        .paint(painter, parts.marking.adjusted(8, 3, -8, -3), ColorMarking::Appearance::from(option.palette),
               option.palette.color(QPalette::Base), option.direction);

    const QColor primary = selected ? option.palette.color(group, QPalette::HighlightedText)
                                    : option.palette.color(group, QPalette::Text);
    const QColor secondary = clientRowSecondary(option, selected);
    const int baseline = parts.name.top() + fonts.headAscent;
    clientRowDrawRuns(painter, {{content->name, fonts.name, primary}}, parts.name.left(), baseline,
                      parts.name.right() + 1);
    if (content->city) {
        clientRowDrawRuns(painter, {{*content->city, fonts.city, secondary}}, parts.city.left(), baseline,
                          parts.city.right() + 1);
    }
    if (content->lastVisit) {
        clientRowDrawRuns(painter, {{*content->lastVisit, fonts.caption, secondary}}, parts.date.left(),
                          baseline, parts.date.right() + 1);
    }

    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    for (qsizetype pet = 0; pet < content->pets.size(); ++pet) {
        const ClientRowContent::Pet &line = content->pets[pet];
        const QRect icon = parts.petIcons[pet];
        painter->drawPixmap(icon.topLeft(), SymbolIcon::icon(line.symbolName, secondary).pixmap(icon.size(), ratio));
        QList<ClientRowRun> runs{{line.line.name, fonts.petName, primary}};
        if (line.line.breed)
            runs.append({*line.line.breed, fonts.pet, primary});
        if (line.line.detail)
            runs.append({*line.line.detail, fonts.pet, secondary});
        const QRect text = parts.petLines[pet];
        clientRowDrawRuns(painter, runs, text.left(), text.top() + QFontMetrics(fonts.petName).ascent(),
                          text.right() + 1);
    }
    if (content->morePets) {
        clientRowDrawRuns(painter, {{*content->morePets, fonts.caption, secondary}}, parts.morePets.left(),
                          parts.morePets.top() + QFontMetrics(fonts.caption).ascent(), parts.morePets.right() + 1);
    }

    // Chips past the row's end are left out rather than squeezed.
    painter->setClipRect(option.rect);
    DrawnTagChips::paint(*painter, {parts.chips, parts.overflow}, content->chips, option.font, option.palette,
                         primary, parts.marking.right() - 8);
    painter->restore();
}

QSize ClientRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ClientRowContent *content = ClientRowListModel::contentOf(index);
    if (!content)
        return {};
    // The view gives every row its full width; this is only the least it asks for.
    return {160, height(*content, option.font)};
}

bool ClientRow::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                          const QModelIndex &index)
{
    const ClientRowContent *content = ClientRowListModel::contentOf(index);
    if (!content || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Layout parts = layout(*content, option.rect, option.font);
    QString help;
    if (parts.date.contains(event->pos()))
        help = lastVisitHelp();
    else
        help = DrawnTagChips::helpAt({parts.chips, parts.overflow}, content->chips, event->pos());
    return PlainToolTip::show(event, view->viewport(), help);
}

bool ClientRow::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                            const QModelIndex &index)
{
    const ClientRowContent *content = ClientRowListModel::contentOf(index);
    if (content && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const Layout parts = layout(*content, option.rect, option.font);
        auto *view = qobject_cast<QAbstractItemView *>(parent());
        if (mouse->button() == Qt::LeftButton && view
            && DrawnTagChips::openAllAt({parts.chips, parts.overflow}, content->chips, mouse->position().toPoint(),
                                        view->viewport()))
            return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
