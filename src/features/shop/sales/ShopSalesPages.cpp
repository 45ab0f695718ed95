/*
 * Assembles the two sales pages: each gets a port of its own over the shared repository, is
 * connected to its revisions and is loaded once before it is returned. The caller sees plain
 * QWidgets.
 */
#include "features/shop/sales/ShopSalesPages.h"

#include "domain/calendar/SalonCalendar.h"
#include "features/shop/sales/RepositoryShopSalesPort.h"
#include "features/shop/sales/ShopSaleFormView.h"
#include "features/shop/sales/ShopSalesView.h"
#include "repositories/CRMRepository.h"

QWidget *ShopSalesPages::salePage(CRMRepository &repository, std::function<ShopGate()> gate,
                                  QWidget *parent)
{
    auto *page = new ShopSaleFormView(std::make_unique<RepositoryShopSalesPort>(repository, std::move(gate)), {}, parent);
    // With the page as receiver, Qt drops the connection when the page is destroyed.
    QObject::connect(&repository, &CRMRepository::revisionChanged, page, &ShopSaleFormView::reload);
    page->reload();
    return page;
}

QWidget *ShopSalesPages::salesPage(CRMRepository &repository, std::function<ShopGate()> gate,
                                   SyncStatusSource &status, std::function<void()> openStockHints,
                                   QWidget *parent)
{
    // The day is passed as a function rather than a date, so it can be asked again after midnight.
    auto *page = new ShopSalesView(std::make_unique<RepositoryShopSalesPort>(repository, std::move(gate)),
                                   [] { return SalonCalendar::today(QDateTime::currentDateTimeUtc()); },
                                   status, parent);
    // Set before the first reload(), so that load can already use it.
    page->setOpenStockHints(std::move(openStockHints));
    QObject::connect(&repository, &CRMRepository::revisionChanged, page, &ShopSalesView::reload);
    page->reload();
    return page;
}
