/*
 * Turns a card summary into labelled figures and into one sentence-like text for screen readers.
 * accessibleText() is built from heading() and figures(), so a change to a figure reaches both
 * forms.
 */
#include "features/organisation/ShortOverviewModel.h"

#include "domain/statistics/CardSummary.h"
#include "domain/statistics/KnownSumText.h"

using namespace Qt::StringLiterals;

QString ShortOverviewModel::heading()
{
    return u"Kurzüberblick"_s;
}

QList<ShortOverviewModel::Figure> ShortOverviewModel::figures(const CardSummary &summary)
{
    // The visit count and the last visit leave the missing note empty; without a completed visit
    // the date becomes a dash.
    return {
        {QString::number(summary.completed), u"Abgeschlossene Besuche"_s, {}},
        {summary.lastCompleted ? summary.lastCompleted->germanDisplay() : u"—"_s, u"Letzter Besuch"_s, {}},
        {KnownSumText::amount(summary.revenue), u"Leistungen (erfasst)"_s,
         KnownSumText::missing(summary.revenue)},
        {KnownSumText::amount(summary.tips), u"Trinkgeld (erfasst)"_s, KnownSumText::missing(summary.tips)},
    };
}

QString ShortOverviewModel::accessibleText(const CardSummary &summary)
{
    QStringList parts{heading()};
    for (const Figure &figure : figures(summary)) {
        // A comma joins the parts of one figure and a semicolon separates figures, as in
        // "Kurzüberblick; Abgeschlossene Besuche: 3; Letzter Besuch: —; …".
        QString part = figure.label + u": "_s + figure.value;
        if (!figure.missing.isEmpty())
            part += u", "_s + figure.missing;
        parts.append(part);
    }
    return parts.join(u"; "_s);
}
