#pragma once

#include <QtWidgets/QWidget>

#include <functional>

struct ShopStatistics;
class QPushButton;

/**
 * The figures above the sales table: revenue of today, this month and this year, the year's
 * margin, the year's best sellers and the stock hints with the way to the stock tab.
 */
class ShopSalesSummary : public QWidget
{
    Q_OBJECT

public:
    ShopSalesSummary(const ShopStatistics &statistics, std::function<void()> openStockHints,
                     QWidget *parent = nullptr);

    QPushButton *hintsButton() const { return m_hints; }

private:
    QPushButton *m_hints;
};
