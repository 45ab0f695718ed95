#pragma once

#include <functional>

class CRMRepository;
class QWidget;
class SyncStatusSource;
struct ShopGate;

/**
 * The shop section's "Verkauf" and "Verkäufe" pages over the repository, asking the section for
 * its gate at every write. Each page keeps its own port and reloads on every repository revision.
 */
class ShopSalesPages
{
public:
    ShopSalesPages() = delete;

    static QWidget *salePage(CRMRepository &repository, std::function<ShopGate()> gate, QWidget *parent);
    /**
     * status feeds the freshness note of the figures; openStockHints is for their stock hints.
     */
    static QWidget *salesPage(CRMRepository &repository, std::function<ShopGate()> gate,
                              SyncStatusSource &status, std::function<void()> openStockHints,
                              QWidget *parent);
};
