#pragma once

#include "features/shared/brand/BrandPanel.h"

class QPushButton;
class StatisticsPageModel;

/** What to rework: six counters, each opening the list of its records. */
class StatisticsQualityPanel : public BrandPanel
{
    Q_OBJECT

public:
    StatisticsQualityPanel(StatisticsPageModel &model, QWidget *parent = nullptr);

    /** The counters in page order. */
    const QList<QPushButton *> &counters() const { return m_counters; }

private:
    void refresh();

    StatisticsPageModel &m_model;
    QList<QPushButton *> m_counters;
};
