#include "features/import/ImportGroupRowDelegate.h"

#include "features/import/ImportGroupsModel.h"
#include "features/lists/ListRowPainting.h"
#include "features/shared/brand/TextStyle.h"

#include <QtGui/QPainter>

#include <optional>

namespace {

constexpr int groupRowPadding = 6;
constexpr int groupRowGap = 2;
constexpr int groupRowIndent = 8;

struct GroupRowFonts
{
    explicit GroupRowFonts(const QFont &body)
        : body(body), name(TextStyle::font(body, TextStyle::Body, QFont::Medium)),
          caption(TextStyle::font(body, TextStyle::Caption)),
          callout(TextStyle::font(body, TextStyle::Callout)), nameMetrics(name),
          captionMetrics(caption), calloutMetrics(callout)
    {
    }

    QFont body;
    QFont name;
    QFont caption;
    QFont callout;
    QFontMetrics nameMetrics;
    QFontMetrics captionMetrics;
    QFontMetrics calloutMetrics;
};

/** The fonts of the last body font asked for: a long list is measured with one set. */
const GroupRowFonts &groupRowFonts(const QFont &body)
{
    static std::optional<GroupRowFonts> kept;
    if (!kept || kept->body != body || kept->body.resolveMask() != body.resolveMask())
        kept.emplace(body);
    return *kept;
}

} // namespace

QSize ImportGroupRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ImportGroupsModel::Row *row = ImportGroupsModel::rowOf(index);
    if (!row)
        return QStyledItemDelegate::sizeHint(option, index);
    const GroupRowFonts &fonts = groupRowFonts(option.font);
    const int captions = int(!row->variants.isEmpty()) + int(!row->contacts.isEmpty());
    const int lines = 1 + captions + int(row->petLines.size());
    const int height = 2 * groupRowPadding + fonts.nameMetrics.height()
                       + captions * fonts.captionMetrics.height()
                       + int(row->petLines.size()) * fonts.calloutMetrics.height()
                       + (lines - 1) * groupRowGap;
    return {160, height};
}

void ImportGroupRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const ImportGroupsModel::Row *row = ImportGroupsModel::rowOf(index);
    if (!row) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    const GroupRowFonts &fonts = groupRowFonts(option.font);
    const QRect area = option.rect.adjusted(groupRowIndent, groupRowPadding, -groupRowIndent, 0);
    const QColor primary = ListRowPainting::primary(option);
    const QColor secondary = ListRowPainting::secondary(option);
    int top = area.top();
    const auto line = [&](const QString &text, const QFont &font, const QFontMetrics &metrics,
                          const QColor &color) {
        ListRowPainting::drawRuns(painter, {{text, font, metrics, color}}, area.left(),
                                  top + metrics.ascent(), area.right());
        top += metrics.height() + groupRowGap;
    };
    line(row->title, fonts.name, fonts.nameMetrics, primary);
    if (!row->variants.isEmpty())
        line(row->variants, fonts.caption, fonts.captionMetrics, secondary);
    if (!row->contacts.isEmpty())
        line(row->contacts, fonts.caption, fonts.captionMetrics, secondary);
    for (const QString &pet : row->petLines)
        line(pet, fonts.callout, fonts.calloutMetrics, primary);
    painter->restore();
}

#include "moc_ImportGroupRowDelegate.cpp"
