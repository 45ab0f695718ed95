/*
 * Holds the lines of a breakdown table as finished texts. setRows() formats each cell once and
 * replaces all lines within a model reset, so data() only looks strings up while the view paints
 * or its columns are measured. The asterisk behind a sum and the tooltip on the revenue both come
 * from the sum's unknownCount.
 */
#include "features/statistics/StatisticsTableModel.h"

#include "domain/statistics/KnownSumText.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

using namespace Qt::StringLiterals;

StatisticsTableModel::StatisticsTableModel(bool showTips, QObject *parent)
    : QAbstractTableModel(parent), m_showTips(showTips)
{
}

void StatisticsTableModel::setRows(const QList<StatisticsRow> &rows)
{
    beginResetModel();
    m_lines.clear();
    m_lines.reserve(std::size_t(rows.size()));
    m_needsFootnote = false;
    for (const StatisticsRow &row : rows) {
        m_lines.push_back({row.id,
                           {row.label, QString::number(row.completed), sumText(row.revenue),
                            m_showTips ? sumText(row.tips) : QString()},
                           revenueToolTip(row.revenue)});
        m_needsFootnote = m_needsFootnote || row.revenue.unknownCount > 0 || row.tips.unknownCount > 0;
    }
    // Listeners to modelReset read the model during this call, so the lines must be complete by
    // now.
    endResetModel();
}

QString StatisticsTableModel::sumText(const KnownSum &sum)
{
    // An overflowed sum goes without the asterisk, whatever its unknownCount.
    if (sum.overflow)
        return KnownSumText::amount(sum);
    return KnownSumText::amount(sum) + (sum.unknownCount > 0 ? u"*"_s : QString());
}

QString StatisticsTableModel::revenueToolTip(const KnownSum &revenue)
{
    // Three missing amounts read "3 ohne Betrag"; with none, the empty text makes data() offer no
    // tooltip.
    if (revenue.unknownCount < 1)
        return {};
    return QString::number(revenue.unknownCount) + u" ohne Betrag"_s;
}

int StatisticsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int StatisticsTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The tips column is the last one, so leaving it out shortens the count and shifts no other
    // column.
    return m_showTips ? TipsColumn + 1 : TipsColumn;
}

QVariant StatisticsTableModel::data(const QModelIndex &index, int role) const
{
    // Rules out rows and columns past the end, as the lookups below index without a check of their
    // own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Line &line = m_lines[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return line.texts[index.column()];
    case Qt::ToolTipRole:
        // The table shows it only where the cell cuts the label short.
        if (index.column() == LabelColumn)
            return PlainToolTip::html(line.texts[LabelColumn]);
        if (index.column() == RevenueColumn && !line.revenueToolTip.isEmpty())
            return line.revenueToolTip;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((index.column() == LabelColumn ? Qt::AlignLeft : Qt::AlignRight)
                                   | Qt::AlignVCenter);
    // The same for every column, so the id can be read from whichever cell was opened.
    case RowIdRole:
        return line.id;
    }
    return {};
}

QVariant StatisticsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // In the order of the columns; the range check above keeps the section within them.
        static const QString captions[] = {QString(), u"Besuche"_s, u"Leistungen"_s, u"Trinkgeld"_s};
        return captions[section];
    }
    case Qt::AccessibleTextRole:
        // The label column shows no caption; it is read out all the same.
        return section == LabelColumn ? m_labelTitle : headerData(section, orientation, Qt::DisplayRole);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((section == LabelColumn ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Looked up on each call, so it follows a change of the application's palette.
        return QGuiApplication::palette().brush(QPalette::PlaceholderText);
    }
    return {};
}

#include "moc_StatisticsTableModel.cpp"
