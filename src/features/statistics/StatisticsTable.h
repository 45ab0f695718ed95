#pragma once

#include "domain/statistics/StatisticsResult.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QGridLayout;
class QLabel;

/**
 * A breakdown table: per line the label as a button, the completed visits, the known revenue
 * and, when asked for, the known tips; "*" marks a sum with missing values and a footnote
 * explains it. Lines are named by their id, so a new result under an open table cannot
 * confuse them.
 */
class StatisticsTable : public QWidget
{
    Q_OBJECT

public:
    StatisticsTable(bool showTips, QWidget *parent = nullptr);

    void setRows(const QList<StatisticsRow> &rows);

    /** The money text of a cell: the sum, "*" appended when values are missing, "Summe zu groß" after an overflow. */
    static QString sumText(const KnownSum &sum);
    /** "2 ohne Betrag" for a revenue with missing amounts; empty otherwise. */
    static QString revenueToolTip(const KnownSum &revenue);
    /** Whether any line's revenue or tips miss values, tips counted even when not shown. */
    static bool needsFootnote(const QList<StatisticsRow> &rows);

Q_SIGNALS:
    /** A line's label was pressed. */
    void opened(const QString &rowID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_showTips;
    QGridLayout *m_grid;
    QLabel *m_footnote;
};
