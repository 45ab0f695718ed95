#pragma once

#include "domain/shop/ShopGate.h"
#include "features/shop/sales/ShopSalesPort.h"

#include <functional>

class CRMRepository;
struct ShopSaleDetail;

/** The sales screens' port over the repository's shop reads and gated writes. */
class RepositoryShopSalesPort : public ShopSalesPort
{
public:
    /** Asked for the gate at every gated call, so a page follows the sync session it lives in. */
    using GateSource = std::function<ShopGate()>;

    RepositoryShopSalesPort(CRMRepository &repository, ShopGate gate);
    RepositoryShopSalesPort(CRMRepository &repository, GateSource gate);

    /** A card rebuilds its gate on every reload, so it follows the sync session. */
    void setGate(const ShopGate &gate);

    bool isShopOpen() override;
    QList<ShopProductStock> products() override;
    People people() override;
    QList<ShopSaleFacts> sales() override;
    QList<ShopSaleFacts> salesOfClient(const QUuid &clientID) override;
    QList<ShopSaleFacts> salesOfVisit(const QUuid &visitID) override;
    std::optional<ShopSaleFacts> sale(const QUuid &id) override;
    ShopStatistics statistics(CalendarDate today) override;
    QUuid sell(const ShopSaleDraft &draft, CalendarDate today) override;
    void voidSale(const QUuid &saleID, const QString &note) override;
    std::optional<qint64> previewTotal(const ShopSaleDraft &draft) const override;
    QStringList stockWarnings(const ShopSaleDraft &draft, const QHash<QUuid, std::optional<qint64>> &stock,
                              const QHash<QUuid, QString> &names) const override;

    /** What the screens show of a stored sale. */
    static ShopSaleFacts facts(const ShopSaleDetail &detail);

private:
    CRMRepository &m_repository;
    GateSource m_gate;
};
