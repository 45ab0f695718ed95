#include "features/visits/VisitTableColumns.h"

#include <QtGui/QFontMetricsF>

#include <cmath>

using namespace Qt::StringLiterals;

const QList<VisitTableColumn> &VisitTableColumns::all()
{
    static const QList<VisitTableColumn> columns{
        {VisitColumn::Date, u"Datum"_s, u"datum"_s, 74, 80, Qt::AlignLeading},
        {VisitColumn::Pet, u"Tier"_s, u"tier"_s, 60, 140, Qt::AlignLeading},
        {VisitColumn::Owner, u"Besitzer"_s, u"besitzer"_s, 60, 96, Qt::AlignLeading},
        {VisitColumn::Service, u"Leistung"_s, u"leistung"_s, 60, 100, Qt::AlignLeading},
        {VisitColumn::Amount, u"Betrag"_s, u"betrag"_s, 60, 70, Qt::AlignTrailing},
        {VisitColumn::Tip, u"Trinkgeld"_s, u"trinkgeld"_s, 52, 62, Qt::AlignTrailing},
        {VisitColumn::Payment, u"Zahlungsart"_s, u"zahlungsart"_s, 52, 66, Qt::AlignLeading},
        {VisitColumn::Status, u"Status"_s, u"status"_s, 96, 122, Qt::AlignLeading},
        {VisitColumn::Markers, u"Markierungen"_s, u"markierungen"_s, 60, 80, Qt::AlignLeading},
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
