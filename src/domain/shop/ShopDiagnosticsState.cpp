/*
 * Renders the shop's state for diagnostics, as label and value pairs or as text lines. textLines
 * reuses rows, so both show the same figures in the same order.
 */
#include "domain/shop/ShopDiagnosticsState.h"

#include "domain/values/Money.h"

using namespace Qt::StringLiterals;

QList<std::pair<QString, QString>> ShopDiagnosticsState::rows() const
{
    // The other kinds are built with zero counts, which would read like an empty shop if they were
    // shown.
    if (m_kind != Kind::Enabled)
        return {};
    // Joins two counts into one value, so 3 and 1 give "3 / 1".
    const auto pair = [](qint64 a, qint64 b) -> QString {
        return QString::number(a) + u" / "_s + QString::number(b);
    };
    return {
        {u"Produkte aktiv / inaktiv"_s, pair(m_counts.activeProducts, m_counts.inactiveProducts)},
        {u"Verkäufe abgeschlossen / storniert"_s, pair(m_counts.completedSales, m_counts.voidedSales)},
        {u"Positionen"_s, QString::number(m_counts.lines)},
        {u"Bestandsbewegungen"_s, QString::number(m_counts.movements)},
        {u"Σ Bestand"_s, QString::number(m_counts.stockTotal)},
        {u"Σ Umsatz (abgeschlossen)"_s, Money::format(m_counts.revenueCents)},
        {u"Unvollständig übertragen"_s, QString::number(m_counts.incompleteSales)},
    };
}

QStringList ShopDiagnosticsState::textLines() const
{
    switch (m_kind) {
    case Kind::NotAvailable:
        return {u"Shop: nicht verfügbar (Importprüfung)"_s};
    case Kind::NotEnabled:
        return {u"Shop: nicht freigeschaltet"_s};
    case Kind::Enabled:
        break;
    }
    // The state line comes first, with the rows indented below it, such as "  Positionen: 12".
    QStringList lines = {u"Shop: freigeschaltet"_s};
    for (const auto &[label, value] : rows())
        lines.append(u"  "_s + label + u": "_s + value);
    return lines;
}
