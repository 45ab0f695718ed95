#pragma once

#include "domain/shop/ShopGate.h"
#include "domain/shop/ShopProductDraft.h"
#include "domain/shop/ShopProductStock.h"
#include "domain/shop/ShopStockMovementRecord.h"
#include "repositories/SaveOutcome.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <optional>

/**
 * What the product and stock screens read and write of the shop: the repository's shop reads
 * (never gated) and its gated writes, which check the gate, validate and commit themselves.
 * Every call may throw; the screens show the German text of what it threw.
 */
class ShopStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** Raised by every saved commit, local or from sync. */
    virtual qint64 revision() const = 0;

    /** Every product with its stock, sorted by name; inactive ones only when asked. */
    virtual QList<ShopProductStock> products(bool includeInactive) const = 0;
    virtual std::optional<ShopProductRecord> product(const QUuid &id) const = 0;
    /** Absent when the sum of the movements left the 64-bit range. */
    virtual std::optional<qint64> stock(const QUuid &productID) const = 0;
    /** Newest first. */
    virtual QList<ShopStockMovementRecord> movements(const QUuid &productID) const = 0;

    virtual QUuid createProduct(const ShopProductDraft &draft, const ShopGate &gate) = 0;
    virtual SaveOutcome updateProduct(const QUuid &id, const ShopProductDraft &draft,
                                      const ShopProductDraft &baseline, const ShopGate &gate) = 0;
    virtual SaveOutcome setProductActive(const QUuid &id, bool active, const ShopGate &gate) = 0;
    virtual QUuid recordRestock(const QUuid &productID, qint64 quantity, const QString &note,
                                const ShopGate &gate) = 0;
    /** None when nothing was booked: the count matches, or the difference is too large. */
    virtual std::optional<QUuid> correctStock(const QUuid &productID, qint64 counted,
                                              const QString &note, const ShopGate &gate) = 0;

Q_SIGNALS:
    void revisionChanged();
};
