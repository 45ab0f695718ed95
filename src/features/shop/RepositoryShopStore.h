/*
 * Declares the shop store that works on a CRMRepository. Its reads are const, its writes each take
 * a gate, and both reach the repository through the one reference held here.
 */
#pragma once

#include "features/shop/ShopStore.h"

/* Only a reference is held, so this declaration is enough and users of the header do not include
   the repository. */
class CRMRepository;

/** The shop store of the open repository: its shop reads and gated shop writes. */
class RepositoryShopStore final : public ShopStore
{
public:
    explicit RepositoryShopStore(CRMRepository &repository, QObject *parent = nullptr);

    qint64 revision() const override;
    QList<ShopProductStock> products(bool includeInactive) const override;
    std::optional<ShopProductRecord> product(const QUuid &id) const override;
    std::optional<qint64> stock(const QUuid &productID) const override;
    QList<ShopStockMovementRecord> movements(const QUuid &productID) const override;

    QUuid createProduct(const ShopProductDraft &draft, const ShopGate &gate) override;
    SaveOutcome updateProduct(const QUuid &id, const ShopProductDraft &draft,
                              const ShopProductDraft &baseline, const ShopGate &gate) override;
    SaveOutcome setProductActive(const QUuid &id, bool active, const ShopGate &gate) override;
    QUuid recordRestock(const QUuid &productID, qint64 quantity, const QString &note,
                        const ShopGate &gate) override;
    std::optional<QUuid> correctStock(const QUuid &productID, qint64 counted, const QString &note,
                                      const ShopGate &gate) override;

private:
    /* Not owned: the repository must outlive this store, as every method goes through this
       reference. */
    CRMRepository &m_repository;
};
