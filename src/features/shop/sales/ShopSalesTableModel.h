#pragma once

#include "domain/calendar/PeriodSelection.h"
#include "domain/values/SearchNormalizer.h"
#include "features/shop/sales/ShopSaleFacts.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QUuid>

#include <optional>
#include <vector>

/**
 * The table of all sales on this device, narrowed by a period and a search. The search texts
 * and the sort order are worked out once per load, so a keystroke only walks prepared texts in
 * an order already sorted.
 */
class ShopSalesTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { DateColumn, ProductsColumn, TotalColumn, PaymentColumn, ClientColumn, StatusColumn, ColumnCount };
    enum Role {
        SaleIdRole = Qt::UserRole + 1,
        VoidedRole,
        StatusToneRole,
        StatusSymbolRole,
        /** True for a cell the table shows dimmed (voided sales, a missing client). */
        SecondaryRole,
    };

    /** A sort key with its direction; the first of a list decides first. */
    struct SortKey
    {
        Column column;
        Qt::SortOrder order;

        friend bool operator==(const SortKey &, const SortKey &) = default;
    };

    /** Starts with the current month, newest first. */
    explicit ShopSalesTableModel(CalendarDate today, QObject *parent = nullptr);

    /** The sales as the repository delivers them (newest first) and the clients' names. */
    void setSales(const QList<ShopSaleFacts> &sales, const QHash<QUuid, QString> &clientNames);
    void setQuery(const QString &query);
    void setPeriod(const PeriodSelection &period, CalendarDate today);
    /** A new day moves the period's range ("Heute" is then the new day). */
    void setToday(CalendarDate today);

    const QString &query() const { return m_query; }
    const PeriodSelection &period() const { return m_period; }
    qsizetype saleCount() const { return qsizetype(m_rows.size()); }
    const QList<SortKey> &sortOrder() const { return m_sortOrder; }
    /** Only "Datum" and "Summe" sort. */
    static bool isSortable(int column);

    /** "1 Verkauf", "0 Verkäufe". */
    QString countText() const;
    /** The sale shown in that row; null outside the rows. */
    QUuid saleIdAt(int row) const;
    std::optional<int> rowOf(const QUuid &saleID) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    /** Puts the column's key first and keeps the others after it. */
    void sort(int column, Qt::SortOrder order) override;

private:
    struct Row
    {
        ShopSaleFacts facts;
        std::optional<QString> clientName;
        SearchNormalizer::PreparedFields search;
        /** The sale day ("0000-00-00" when undated) and the creation time, as the "Datum" column sorts. */
        QString sortDate;
        qint64 createdMs = 0;
        /** Position as delivered, the last key of every sort. */
        int delivered = 0;
    };

    void resort();
    void refilter();
    bool passesPeriod(const Row &row) const;
    static bool isSecondary(const Row &row, int column);

    std::vector<Row> m_rows;
    /** All rows in sort order. */
    std::vector<int> m_sorted;
    /** The rows shown, in sort order. */
    std::vector<int> m_visible;
    QList<SortKey> m_sortOrder;
    QString m_query;
    PeriodSelection m_period;
    CalendarDate m_today;
    std::optional<DayRange> m_range;
};
