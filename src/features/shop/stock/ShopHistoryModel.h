#pragma once

#include "domain/shop/ShopProductRecord.h"
#include "domain/shop/ShopStockMovementRecord.h"

#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <optional>

class ShopRevisionFollower;
class ShopStore;

/**
 * A product's stock history without widgets: the product, its stock on this device and every
 * movement behind it, newest first, read again after every commit while the sheet is open. A
 * failed read keeps what was read before and shows its message.
 */
class ShopHistoryModel : public QObject
{
    Q_OBJECT

public:
    ShopHistoryModel(ShopStore &store, const QUuid &productID, QObject *parent = nullptr);
    ~ShopHistoryModel() override;

    struct Row
    {
        QUuid id;
        QString reason;
        /** "dd.MM.yyyy, HH:mm", and " · " with the note when there is one. */
        QString detail;
        /** "+3", "0", "-2". */
        QString quantity;
        bool isNegative = false;

        friend bool operator==(const Row &, const Row &) = default;
    };

    void setShown(bool shown);
    void reload();

    QUuid productID() const { return m_productID; }
    const std::optional<ShopProductRecord> &product() const { return m_product; }
    /** The display name, "–" while no product is loaded. */
    QString productText() const;
    /** Absent when the sum of the movements left the 64-bit range. */
    const std::optional<qint64> &stock() const { return m_stock; }
    const QList<ShopStockMovementRecord> &movements() const { return m_movements; }
    QList<Row> rows() const;
    const std::optional<QString> &loadError() const { return m_loadError; }

    static QString reasonLabel(const StockMovementReason &reason);
    static QString quantityText(qint64 delta);

Q_SIGNALS:
    void changed();

private:
    ShopStore &m_store;
    QUuid m_productID;
    ShopRevisionFollower *m_follower;
    std::optional<ShopProductRecord> m_product;
    QList<ShopStockMovementRecord> m_movements;
    std::optional<qint64> m_stock = 0;
    std::optional<QString> m_loadError;
};
