#include "features/visits/VisitTableColumns.h"

#include <QtGui/QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

const QList<VisitTableColumn> &VisitTableColumns::all()
{
    static const QList<VisitTableColumn> columns{
        {VisitColumn::Date, u"Datum"_s, u"datum"_s, 74, 80, Qt::AlignLeading},
        {VisitColumn::Pet, u"Tier"_s, u"tier"_s, 48, 140, Qt::AlignLeading},
        {VisitColumn::Owner, u"Besitzer"_s, u"besitzer"_s, 48, 96, Qt::AlignLeading},
        {VisitColumn::Service, u"Leistung"_s, u"leistung"_s, 48, 100, Qt::AlignLeading},
        {VisitColumn::Amount, u"Betrag"_s, u"betrag"_s, 60, 70, Qt::AlignTrailing},
        {VisitColumn::Tip, u"Trinkgeld"_s, u"trinkgeld"_s, 52, 62, Qt::AlignTrailing},
        {VisitColumn::Payment, u"Zahlungsart"_s, u"zahlungsart"_s, 52, 66, Qt::AlignLeading},
        {VisitColumn::Status, u"Status"_s, u"status"_s, 64, 122, Qt::AlignLeading},
        {VisitColumn::Markers, u"Markierungen"_s, u"markierungen"_s, 40, 80, Qt::AlignLeading},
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
    int total = 0;
    for (const Fit &column : columns) {
        widths.append(column.hidden ? 0 : column.ideal);
        total += widths.constLast();
    }
    const auto shown = [&columns](VisitColumn column) {
        const int number = numberOf(column);
        return number < columns.size() && !columns[number].hidden ? number : -1;
    };
    if (total < available) {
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
        const int spare = available - total;
        for (qsizetype index = 0; index < growing.size(); ++index)
            widths[growing[index]] += spare / int(growing.size()) + (index < spare % growing.size() ? 1 : 0);
        return widths;
    }
    int excess = total - available;
    for (const VisitColumn column : {VisitColumn::Service, VisitColumn::Markers, VisitColumn::Owner,
                                     VisitColumn::Pet, VisitColumn::Status, VisitColumn::Payment}) {
        const int number = shown(column);
        if (number < 0 || excess <= 0)
            continue;
        const int given = std::clamp(widths[number] - columns[number].minimum, 0, excess);
        widths[number] -= given;
        excess -= given;
    }
    return widths;
}
