#pragma once

#include "domain/statistics/StatisticsResult.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>
#include <QtCore/QString>

#include <vector>

/**
 * The lines of a breakdown table: the label, the completed visits, the known revenue and, when
 * asked for, the known tips. The texts are made once per setRows, so a paint or a measure of
 * the widest figure only reads them.
 */
class StatisticsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { LabelColumn, CompletedColumn, RevenueColumn, TipsColumn };
    /** The line's id: handlers keep it, never a row number a new result may have moved. */
    static constexpr int RowIdRole = Qt::UserRole + 1;

    explicit StatisticsTableModel(bool showTips, QObject *parent = nullptr);

    void setRows(const QList<StatisticsRow> &rows);
    /** What the lines' labels are, as "Tierart": the label column's title for a screen reader. */
    void setLabelTitle(const QString &title) { m_labelTitle = title; }
    /** Whether a line's revenue or tips miss values, tips counted even when not shown. */
    bool needsFootnote() const { return m_needsFootnote; }

    /** The money text of a cell: the sum, "*" appended when values are missing, "Summe zu groß" after an overflow. */
    static QString sumText(const KnownSum &sum);
    /** "2 ohne Betrag" for a revenue with missing amounts; empty otherwise. */
    static QString revenueToolTip(const KnownSum &revenue);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Line
    {
        QString id;
        /** The label, then the figures in column order. */
        QString texts[4];
        QString revenueToolTip;
    };

    bool m_showTips;
    bool m_needsFootnote = false;
    QString m_labelTitle;
    std::vector<Line> m_lines;
};
