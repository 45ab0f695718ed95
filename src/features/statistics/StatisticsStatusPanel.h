#pragma once

#include "features/shared/brand/BrandPanel.h"

class QLabel;
class QVBoxLayout;
class StatisticsPageModel;

/** The visits per status; each line opens the visits of its status. */
class StatisticsStatusPanel : public BrandPanel
{
    Q_OBJECT

public:
    StatisticsStatusPanel(StatisticsPageModel &model, QWidget *parent = nullptr);

private:
    void rebuild();

    StatisticsPageModel &m_model;
    QLabel *m_empty;
    QVBoxLayout *m_lines;
};
