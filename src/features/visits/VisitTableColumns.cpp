#include "features/visits/VisitTableColumns.h"

#include <QtGui/QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

const QList<VisitTableColumn> &VisitTableColumns::all()
{
    static const QList<VisitTableColumn> columns{
        {VisitColumn::Date, u"Datum"_s, u"datum"_s, 0, 74, 80, Qt::AlignLeading},
        {VisitColumn::Pet, u"Tier"_s, u"tier"_s, 10, 60, 140, Qt::AlignLeading},
        {VisitColumn::Owner, u"Besitzer"_s, u"besitzer"_s, 10, 60, 96, Qt::AlignLeading},
        {VisitColumn::Service, u"Leistung"_s, u"leistung"_s, 10, 60, 100, Qt::AlignLeading},
        {VisitColumn::Amount, u"Betrag"_s, u"betrag"_s, 0, 60, 70, Qt::AlignTrailing},
        {VisitColumn::Tip, u"Trinkgeld"_s, u"trinkgeld"_s, 0, 52, 62, Qt::AlignTrailing},
        {VisitColumn::Payment, u"Zahlungsart"_s, u"zahlungsart"_s, 0, 52, 66, Qt::AlignLeading},
        {VisitColumn::Status, u"Status"_s, u"status"_s, 7, 96, 122, Qt::AlignLeading},
        {VisitColumn::Markers, u"Markierungen"_s, u"markierungen"_s, 6, 60, 80, Qt::AlignLeading},
    };
    return columns;
}

const VisitTableColumn &VisitTableColumns::at(int number)
{
    return all().at(number);
}

int VisitTableColumns::numberOf(VisitColumn column)
{
    const QList<VisitTableColumn> &columns = all();
    for (qsizetype number = 0; number < columns.size(); ++number) {
        if (columns[number].column == column)
            return int(number);
    }
    return 0;
}

int VisitTableColumns::scaled(int width, const QFont &font)
{
    // The widest text of the date column, beside the 16 pixels its cell keeps free.
    const qreal undated = QFontMetricsF(font).horizontalAdvance(u"Ohne Datum"_s);
    return int(std::ceil(width * std::max(1.0, (undated + 16) / 80.0)));
}

bool VisitTableColumns::sizesToContent(VisitColumn column)
{
    return column == VisitColumn::Date || column == VisitColumn::Amount || column == VisitColumn::Tip;
}

QList<int> VisitTableColumns::fitted(const QList<Fit> &columns, int available)
{
    QList<int> widths;
    int ideals = 0;
    for (const Fit &column : columns) {
        widths.append(column.hidden ? 0 : column.ideal);
        ideals += widths.constLast();
    }
    const auto shown = [&columns](VisitColumn column) {
        const int number = numberOf(column);
        return number < columns.size() && !columns[number].hidden && !columns[number].empty ? number : -1;
    };
    if (ideals < available) {
        // Room to spare goes to the texts that are cut most often, in equal parts.
        QList<int> growing;
        for (const VisitColumn column : {VisitColumn::Pet, VisitColumn::Owner, VisitColumn::Service}) {
            if (const int number = shown(column); number >= 0)
                growing.append(number);
        }
        for (const VisitColumn column : {VisitColumn::Markers, VisitColumn::Payment, VisitColumn::Status}) {
            if (const int number = shown(column); number >= 0 && growing.isEmpty())
                growing.append(number);
        }
        const int spare = available - ideals;
        for (qsizetype index = 0; index < growing.size(); ++index)
            widths[growing[index]] += spare / int(growing.size()) + (index < spare % growing.size() ? 1 : 0);
        return widths;
    }
    // Each column gives the same share of what it may give, so no text is cut far before the others.
    int excess = ideals - available;
    const auto giveWay = [&](const auto &least) {
        QList<int> giving;
        QList<int> floors;
        int slack = 0;
        for (qsizetype number = 0; number < columns.size(); ++number) {
            const std::optional<int> floor = columns[number].hidden ? std::nullopt : least(columns[number]);
            if (floor && widths[number] > *floor) {
                giving.append(int(number));
                floors.append(*floor);
                slack += widths[number] - *floor;
            }
        }
        const int given = std::min(excess, slack);
        if (given <= 0)
            return;
        int left = given;
        for (qsizetype index = 0; index < giving.size(); ++index) {
            const int share = int(qint64(widths[giving[index]] - floors[index]) * given / slack);
            widths[giving[index]] -= share;
            left -= share;
        }
        // What the rounding left, a pixel each.
        for (qsizetype index = 0; left > 0 && index < giving.size(); ++index) {
            if (widths[giving[index]] > floors[index]) {
                --widths[giving[index]];
                --left;
            }
        }
        excess -= given;
    };
    const auto kept = [](const Fit &column) {
        return std::clamp(column.kept, column.minimum, std::max(column.minimum, column.ideal));
    };
    // What shows nothing goes first, below its minimum, so that no text is cut and no scroll bar
    // comes for a column without any; then down to what each keeps, the columns dragged wider
    // last; then all down to their minimums.
    giveWay([](const Fit &column) {
        if (!column.empty)
            return std::optional<int>();
        return std::optional(column.stub > 0 ? std::min(column.stub, column.minimum) : column.minimum);
    });
    giveWay([&kept](const Fit &column) { return column.widened ? std::nullopt : std::optional(kept(column)); });
    giveWay([&kept](const Fit &column) { return column.widened ? std::optional(kept(column)) : std::nullopt; });
    giveWay([](const Fit &column) { return std::optional(column.minimum); });
    // A table that scrolls all the same keeps the pet's short name: the row's name is not cut to
    // two letters for room that scrolling gives anyway.
    if (excess > 0) {
        if (const int pet = shown(VisitColumn::Pet); pet >= 0)
            widths[pet] = std::max(widths[pet], kept(columns[pet]));
    }
    return widths;
}
