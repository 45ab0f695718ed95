/*
 * Implements the shop store by forwarding each read and write to the repository given at
 * construction. It keeps no shop data of its own, so a read asks the repository again each time
 * and hands on its result unaltered. The repository's revision signal is passed on as the store's
 * own.
 */
#include "features/shop/RepositoryShopStore.h"

#include "repositories/CRMRepository.h"

RepositoryShopStore::RepositoryShopStore(CRMRepository &repository, QObject *parent)
    : ShopStore(parent), m_repository(repository)
{
    // Signal connected to signal: the store emits its own with no slot in between, and Qt drops
    // the connection when either object is destroyed.
    connect(&repository, &CRMRepository::revisionChanged, this, &ShopStore::revisionChanged);
}

qint64 RepositoryShopStore::revision() const
{
    return m_repository.revision();
}

QList<ShopProductStock> RepositoryShopStore::products(bool includeInactive) const
{
    return m_repository.shopProducts(includeInactive);
}

std::optional<ShopProductRecord> RepositoryShopStore::product(const QUuid &id) const
{
    return m_repository.shopProduct(id);
}

std::optional<qint64> RepositoryShopStore::stock(const QUuid &productID) const
{
    // An empty optional stays empty, so callers can tell it from a stock of 0.
    return m_repository.shopStock(productID);
}

QList<ShopStockMovementRecord> RepositoryShopStore::movements(const QUuid &productID) const
{
    return m_repository.shopMovements(productID);
}

QUuid RepositoryShopStore::createProduct(const ShopProductDraft &draft, const ShopGate &gate)
{
    return m_repository.createShopProduct(draft, gate);
}

SaveOutcome RepositoryShopStore::updateProduct(const QUuid &id, const ShopProductDraft &draft,
                                               const ShopProductDraft &baseline,
                                               const ShopGate &gate)
{
    // Draft and baseline have the same type, so swapping them would still compile; keep this
    // order.
    return m_repository.updateShopProduct(id, draft, baseline, gate);
}

SaveOutcome RepositoryShopStore::setProductActive(const QUuid &id, bool active,
                                                  const ShopGate &gate)
{
    return m_repository.setShopProductActive(id, active, gate);
}

QUuid RepositoryShopStore::recordRestock(const QUuid &productID, qint64 quantity,
                                         const QString &note, const ShopGate &gate)
{
    return m_repository.recordShopRestock(productID, quantity, note, gate);
}

std::optional<QUuid> RepositoryShopStore::correctStock(const QUuid &productID, qint64 counted,
                                                       const QString &note, const ShopGate &gate)
{
    // The counted number goes on as it is; no difference to the current stock is worked out here.
    return m_repository.correctShopStock(productID, counted, note, gate);
}
