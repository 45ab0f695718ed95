#pragma once

#include "domain/statistics/StatisticsResult.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QLabel;
class QModelIndex;
class QTableView;
class StatisticsTableModel;

/**
 * A breakdown table: per line the label, which opens the line, the completed visits, the known
 * revenue and, when asked for, the known tips; "*" marks a sum with missing values and a
 * footnote explains it. An item view draws only the lines in sight, so the 2,000 lines of a
 * long span open at once; past a screenful the table scrolls in itself. Lines are opened by
 * their id, so a new result under an open table cannot confuse them.
 */
class StatisticsTable : public QWidget
{
    Q_OBJECT

public:
    StatisticsTable(bool showTips, QWidget *parent = nullptr);

    void setRows(const QList<StatisticsRow> &rows);
    /** Names the table and, as `labelTitle` says, what its lines are. */
    void setTitles(const QString &name, const QString &labelTitle);
    StatisticsTableModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    QLabel *footnote() const { return m_footnote; }

    /** The most lines shown at once. */
    static constexpr int maxShownLines = 15;

Q_SIGNALS:
    /** A line's label was clicked, or Return pressed on a line. */
    void opened(const QString &rowID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void open(const QModelIndex &index);
    /** The captions' and footnote's styles and the line height, from the table's font. */
    void applyFonts();
    /** The figure columns as wide as their widest text, the view as high as its lines. */
    void fit();

    StatisticsTableModel *m_model;
    QTableView *m_view;
    QLabel *m_footnote;
};
