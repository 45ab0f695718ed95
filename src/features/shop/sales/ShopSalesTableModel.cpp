/*
 * Serves the sales to a table view through three layers. m_rows holds every sale as delivered,
 * with its search text and sort keys prepared; m_sorted lists indexes into m_rows in sort order;
 * m_visible keeps those that pass the period and the query. A view's row number is a position in
 * m_visible. New sales go through resort() and then refilter(), in that order because the second
 * reads the first's result, while a new query or period needs refilter() alone. Both must run
 * inside a reset or layout change.
 */
#include "features/shop/sales/ShopSalesTableModel.h"

#include "domain/values/Money.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <algorithm>

using namespace Qt::StringLiterals;

// Starts with the newest sales first and the month period. m_range is computed from m_period,
// which must therefore stay declared ahead of it, as members are initialised in declaration order.
ShopSalesTableModel::ShopSalesTableModel(CalendarDate today, QObject *parent)
    : QAbstractTableModel(parent)
    , m_sortOrder{SortKey{DateColumn, Qt::DescendingOrder}}
    , m_period(PeriodPreset::Month)
    , m_today(today)
    , m_range(m_period.range(today))
{
}

void ShopSalesTableModel::setSales(const QList<ShopSaleFacts> &sales,
                                   const QHash<QUuid, QString> &clientNames)
{
    // A reset invalidates selections and persistent indexes; a caller that wants to return to a
    // sale can note saleIdAt() before and ask rowOf() afterwards.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(size_t(sales.size()));
    int delivered = 0;
    for (const ShopSaleFacts &facts : sales) {
        Row row;
        row.facts = facts;
        if (facts.sale.clientID) {
            // A client missing from the names leaves clientName empty, just as a sale without a
            // client does; both show a dash.
            const auto name = clientNames.constFind(*facts.sale.clientID);
            if (name != clientNames.cend())
                row.clientName = *name;
        }
        // Prepared once per load, so each new query only has to match words. The payment label and
        // the formatted total are included, so they can be searched like the products and notes.
        row.search = SearchNormalizer::prepare(
            {facts.itemsText, row.clientName.value_or(QString()), facts.sale.note.value_or(QString()),
             facts.sale.voidNote.value_or(QString()), facts.sale.paymentMethod.germanLabel(),
             Money::format(facts.sale.totalCents)});
        row.sortDate = facts.sale.saleDate ? facts.sale.saleDate->isoString() : u"0000-00-00"_s;
        row.createdMs = facts.sale.sync.createdAt.toMSecsSinceEpoch();
        row.delivered = delivered++;
        m_rows.push_back(std::move(row));
    }
    resort();
    refilter();
    endResetModel();
}

void ShopSalesTableModel::setQuery(const QString &query)
{
    // Skipping an unchanged query spares the view a reset, which would cost it its selection.
    if (query == m_query)
        return;
    beginResetModel();
    m_query = query;
    refilter();
    endResetModel();
}

void ShopSalesTableModel::setPeriod(const PeriodSelection &period, CalendarDate today)
{
    beginResetModel();
    m_period = period;
    m_today = today;
    m_range = period.range(today);
    refilter();
    endResetModel();
}

void ShopSalesTableModel::setToday(CalendarDate today)
{
    if (today == m_today)
        return;
    // Stored before the range check, so a repeated call with the same day returns at once even
    // when the range did not change.
    m_today = today;
    const std::optional<DayRange> range = m_period.range(today);
    // A new day that leaves the range as it was changes no row, so no reset is sent.
    if (range == m_range)
        return;
    beginResetModel();
    m_range = range;
    refilter();
    endResetModel();
}

bool ShopSalesTableModel::isSortable(int column)
{
    return column == DateColumn || column == TotalColumn;
}

QString ShopSalesTableModel::countText() const
{
    const auto count = m_visible.size();
    return count == 1 ? u"1 Verkauf"_s : QString::number(count) + u" Verkäufe"_s;
}

QUuid ShopSalesTableModel::saleIdAt(int row) const
{
    // A row out of range gives a null id instead of reading past the end.
    if (row < 0 || size_t(row) >= m_visible.size())
        return {};
    // Two lookups: with m_visible holding 4 and 2, row 1 is m_rows[2].
    return m_rows[size_t(m_visible[size_t(row)])].facts.sale.id;
}

// Finds visible sales only; one hidden by the period or the query gives nullopt, just like an
// unknown id.
std::optional<int> ShopSalesTableModel::rowOf(const QUuid &saleID) const
{
    for (size_t i = 0; i < m_visible.size(); ++i)
        if (m_rows[size_t(m_visible[i])].facts.sale.id == saleID)
            return int(i);
    return std::nullopt;
}

int ShopSalesTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for children of a cell, and a flat table has none.
    return parent.isValid() ? 0 : int(m_visible.size());
}

int ShopSalesTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ShopSalesTableModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes from another model or out of range, which keeps the lookups below within
    // bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[size_t(m_visible[size_t(index.row())])];
    const ShopSaleFacts &facts = row.facts;
    const bool voided = facts.isVoided();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case DateColumn:
            return facts.dateTimeText;
        case ProductsColumn:
            return facts.itemsText.isEmpty() ? u"–"_s : facts.itemsText;
        case TotalColumn:
            return Money::format(facts.sale.totalCents);
        case PaymentColumn:
            return facts.sale.paymentMethod.germanLabel();
        case ClientColumn:
            return row.clientName.value_or(u"–"_s);
        case StatusColumn:
            return facts.statusText;
        }
        return {};
    case Qt::ToolTipRole:
        if (index.column() == ProductsColumn && !facts.itemsText.isEmpty())
            return PlainToolTip::html(facts.itemsText);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == TotalColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        // The strike-out is limited to products and total, so date, client, payment and status of
        // a voided sale stay easy to read.
        if (voided && (index.column() == ProductsColumn || index.column() == TotalColumn)) {
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        if (isSecondary(row, index.column()))
            return QGuiApplication::palette().brush(QPalette::PlaceholderText);
        return {};
    case SecondaryRole:
        return isSecondary(row, index.column());
    case SaleIdRole:
        return facts.sale.id;
    case VoidedRole:
        return voided;
    case StatusToneRole:
        // Passed as an int because ShopSaleStatusDelegate reads it with toInt() and casts it back
        // to StatusTone.
        return int(facts.statusTone);
    case StatusSymbolRole:
        return facts.statusSymbol;
    }
    return {};
}

QVariant ShopSalesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole && section == TotalColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case DateColumn:
        return u"Datum"_s;
    case ProductsColumn:
        return u"Produkte"_s;
    case TotalColumn:
        return u"Summe"_s;
    case PaymentColumn:
        return u"Zahlungsart"_s;
    case ClientColumn:
        return u"Kunde"_s;
    case StatusColumn:
        return u"Status"_s;
    }
    return {};
}

void ShopSalesTableModel::sort(int column, Qt::SortOrder order)
{
    if (!isSortable(column))
        return;
    const SortKey key{Column(column), order};
    // The column already leads in this direction, so the order would come out the same.
    if (!m_sortOrder.isEmpty() && m_sortOrder.first() == key)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Persistent indexes store row numbers. The sale ids must be collected before the reorder,
    // since the same rows name other sales afterwards.
    QList<QUuid> beforeIds;
    for (const QModelIndex &index : before)
        beforeIds.append(saleIdAt(index.row()));
    // The column's older key is dropped and the new one goes in front, so earlier choices remain
    // as tie-breakers: date descending followed by total ascending lists equal totals newest
    // first.
    m_sortOrder.removeIf([&](const SortKey &k) { return k.column == key.column; });
    m_sortOrder.prepend(key);
    resort();
    refilter();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto row = rowOf(beforeIds[i]);
        // An id that finds no row maps to an invalid index, which tells the view that the position
        // is gone.
        after.append(row ? index(*row, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ShopSalesTableModel::resort()
{
    m_sorted.resize(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_sorted[i] = int(i);
    // Moves indexes instead of whole rows. Keys are tried in turn, and a tie on one passes to the
    // next.
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [this](int a, int b) {
        const Row &left = m_rows[size_t(a)];
        const Row &right = m_rows[size_t(b)];
        for (const SortKey &key : m_sortOrder) {
            int compared = 0;
            if (key.column == DateColumn) {
                compared = left.sortDate.compare(right.sortDate);
                // Sales of the same day are ordered by creation time, and the key's direction
                // applies to that too.
                if (compared == 0 && left.createdMs != right.createdMs)
                    compared = left.createdMs < right.createdMs ? -1 : 1;
            } else if (left.facts.sale.totalCents != right.facts.sale.totalCents) {
                compared = left.facts.sale.totalCents < right.facts.sale.totalCents ? -1 : 1;
            }
            if (compared != 0)
                return key.order == Qt::AscendingOrder ? compared < 0 : compared > 0;
        }
        // The last tie-breaker is the delivered order, whatever the direction of the keys.
        return left.delivered < right.delivered;
    });
}

// The client column is dimmed only for a missing name, even on a voided sale. Of the other
// columns, payment and status are never dimmed, the rest when the sale is voided.
bool ShopSalesTableModel::isSecondary(const Row &row, int column)
{
    if (column == ClientColumn)
        return !row.clientName.has_value();
    return row.facts.isVoided() && column != StatusColumn && column != PaymentColumn;
}

bool ShopSalesTableModel::passesPeriod(const Row &row) const
{
    // No range means no limit, so undated sales pass as well.
    if (!m_range)
        return true;
    const auto &date = row.facts.sale.saleDate;
    // An undated sale fails every range. Both ends count: for 1 to 31 May, a sale on the 31st
    // passes.
    return date && m_range->start() <= *date && *date <= m_range->end();
}

// Walks m_sorted from front to back, so the visible rows keep the sort order without another sort.
void ShopSalesTableModel::refilter()
{
    const QStringList words = SearchNormalizer::queryWords(m_query);
    m_visible.clear();
    for (int i : m_sorted) {
        const Row &row = m_rows[size_t(i)];
        if (passesPeriod(row) && SearchNormalizer::matches(words, row.search))
            m_visible.push_back(i);
    }
}

#include "moc_ShopSalesTableModel.cpp"
