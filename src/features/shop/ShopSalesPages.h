#pragma once

#include <functional>

class CRMRepository;
class QWidget;
struct ShopGate;

/**
 * The shop section's "Verkauf" and "Verkäufe" pages over the repository with the section's gate.
 * Each page keeps its own port and reloads on every repository revision.
 */
class ShopSalesPages
{
public:
    ShopSalesPages() = delete;

    static QWidget *salePage(CRMRepository &repository, const ShopGate &gate, QWidget *parent);
    /** openStockHints is for the stock hints of the figures above the table. */
    static QWidget *salesPage(CRMRepository &repository, const ShopGate &gate,
                              std::function<void()> openStockHints, QWidget *parent);
};
