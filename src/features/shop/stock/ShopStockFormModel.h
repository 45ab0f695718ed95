#pragma once

#include "domain/shop/ShopGate.h"
#include "domain/shop/ShopProductRecord.h"
#include "features/shared/forms/EditFormModel.h"

#include <QtCore/QUuid>

#include <optional>

class ShopRevisionFollower;
class ShopStore;
struct SyncStatusSnapshot;

/**
 * One opening of the stock sheet: a goods receipt ("Wareneingang") or a stock correction
 * ("Bestand korrigieren") for one product. The product and its stock are read again after
 * every commit while the sheet is open, so the correction previewed is the one booked. Saving
 * goes through the shop's gated writes; the typed values survive every failure.
 */
class ShopStockFormModel : public EditFormModel
{
    Q_OBJECT

public:
    enum class Kind { Restock, Correction };

    ShopStockFormModel(ShopStore &store, ShopGate gate, const QUuid &productID, Kind kind,
                       QObject *parent = nullptr);
    ~ShopStockFormModel() override;

    QUuid id() const { return m_id; }
    Kind kind() const { return m_kind; }
    QUuid productID() const { return m_productID; }
    const QString &quantityText() const { return m_quantityText; }
    const QString &note() const { return m_note; }
    const std::optional<ShopProductRecord> &product() const { return m_product; }
    /** Absent while unread, or when the sum left the 64-bit range. */
    const std::optional<qint64> &stock() const { return m_stock; }
    const std::optional<QString> &loadErrorMessage() const { return m_loadError; }

    void setQuantityText(const QString &text);
    void setNote(const QString &note);

    /** "Wareneingang" or "Bestand korrigieren". */
    QString title() const;
    /** What the counted stock books, for a correction with a readable count; else none. */
    std::optional<QString> correctionPreview() const;
    /** The correction footer's text with the last completed sync, "nur lokal" without one. */
    static QString correctionFooter(const std::optional<SyncStatusSnapshot> &status);
    /** The alert of a count whose difference to the stock cannot be booked in one go. */
    static QString differenceTooLargeText();

    bool hasChanges() const override { return !m_quantityText.isEmpty() || !m_note.isEmpty(); }
    bool canSave() const override { return !m_loadError; }
    bool save() override;

Q_SIGNALS:
    /** Product, stock or load error changed. */
    void loaded();

private:
    void load();

    ShopStore &m_store;
    ShopGate m_gate;
    QUuid m_id = QUuid::createUuid();
    QUuid m_productID;
    Kind m_kind;
    QString m_quantityText;
    QString m_note;
    std::optional<ShopProductRecord> m_product;
    std::optional<qint64> m_stock = 0;
    std::optional<QString> m_loadError;
    ShopRevisionFollower *m_follower;
    std::optional<qint64> m_loadedRevision;
};
