#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CustomPeriodEditor;
class QButtonGroup;
class QLabel;
class QMenu;
class QToolButton;
class StatisticsPageModel;

/**
 * The page's heading with the period menu, the species switch, the days of the period and
 * whether new figures are on their way.
 */
class StatisticsHeader : public QWidget
{
    Q_OBJECT

public:
    StatisticsHeader(StatisticsPageModel &model, QWidget *parent = nullptr);

    QToolButton *periodButton() const { return m_period; }
    QMenu *periodMenu() const { return m_menu; }
    QLabel *rangeLabel() const { return m_range; }
    QLabel *computingLabel() const { return m_computing; }

private:
    void refresh();
    void openPeriodEditor();

    StatisticsPageModel &m_model;
    QToolButton *m_period;
    QMenu *m_menu;
    QButtonGroup *m_species;
    QLabel *m_range;
    QLabel *m_computing;
    QPointer<CustomPeriodEditor> m_periodEditor;
};
