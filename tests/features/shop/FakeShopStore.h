#pragma once

#include "features/shop/ShopStore.h"

#include <QtCore/QDateTime>

#include <exception>
#include <optional>

/**
 * Products and movements in memory behind the shop store's calls. Writes refuse a closed gate
 * first, as the repository's do; a read can be made to fail, and every write raises the
 * revision. `writes` counts what was booked.
 */
class FakeShopStore : public ShopStore
{
    Q_OBJECT

public:
    /** A gate that lets the fake's writes through (the build's gates never do). */
    static ShopGate openGate();
    static ShopGate closedGate() { return {}; }

    /** Adds a product with an opening movement of `stock` (none for 0); no revision. */
    QUuid addProduct(const QString &name, qint64 stock = 0, std::optional<qint64> minimum = {},
                     bool active = true, std::optional<QString> brand = {},
                     qint64 priceCents = 1250);
    /** A movement as another device's sync would bring it; raises the revision. */
    void addMovement(const QUuid &productID, qint64 delta, StockMovementReason reason,
                     const QDateTime &at, std::optional<QString> note = {});
    /** Raises the revision once, as a commit elsewhere does. */
    void commitElsewhere();

    /** While set, every read throws it. */
    std::exception_ptr failReads;
    mutable int productReads = 0;
    mutable int stockReads = 0;
    int writes = 0;
    QList<ShopStockMovementRecord> storedMovements;
    QList<ShopProductRecord> storedProducts;

    qint64 revision() const override { return m_revision; }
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
    void read() const;
    qint64 sum(const QUuid &productID) const;
    static void checkGate(const ShopGate &gate);
    ShopProductRecord &stored(const QUuid &id);
    void bump();

    qint64 m_revision = 0;
};
