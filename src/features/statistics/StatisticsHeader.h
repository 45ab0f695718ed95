#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CustomPeriodEditor;
class QButtonGroup;
class QLabel;
class QMenu;
class QToolButton;
class StatisticsPageModel;

/** The page's heading with the period menu, the species switch and the days of the period. */
class StatisticsHeader : public QWidget
{
    Q_OBJECT

public:
    StatisticsHeader(StatisticsPageModel &model, QWidget *parent = nullptr);

    QToolButton *periodButton() const { return m_period; }
    QMenu *periodMenu() const { return m_menu; }
    QLabel *rangeLabel() const { return m_range; }

private:
    void refresh();
    void openPeriodEditor();

    StatisticsPageModel &m_model;
    QToolButton *m_period;
    QMenu *m_menu;
    QButtonGroup *m_species;
    QLabel *m_range;
    QPointer<CustomPeriodEditor> m_periodEditor;
};
