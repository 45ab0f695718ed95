#pragma once

#include "domain/shop/ShopGate.h"
#include "domain/shop/ShopProductFilter.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shop/products/ShopProductPageModel.h"
#include "features/shop/products/ShopProductSheet.h"

#include <functional>

/**
 * The "Produkte" tab without widgets: the search and the inactive switch over the loaded
 * products, the count text, the placeholder over the table, the row menu and the one write
 * of the tab, activating or deactivating a product.
 */
class ShopProductsModel : public ShopProductPageModel
{
    Q_OBJECT

public:
    using Gate = std::function<ShopGate()>;

    ShopProductsModel(ShopStore &store, Gate gate, QObject *parent = nullptr);

    const ShopProductFilter &filter() const { return m_filter; }
    void setQuery(const QString &query);
    void setShowInactive(bool show);

    /** "12 aktiv · 3 inaktiv", over all loaded products. */
    QString countText() const;
    /** What shows over the table, if anything. */
    std::optional<ShopTableOverlay> overlay() const;

    /** The menu of the given rows: entries only for exactly one loaded product. */
    QList<MenuEntry> menuEntries(const QList<QUuid> &ids,
                                 const std::function<void(const ShopProductSheet &)> &open);
    /** Flips the product's active flag; a refusal lands in failure(). */
    void toggleActive(const QUuid &id);
    const std::optional<QString> &failure() const { return m_failure; }
    /** Hands the failure to its alert, which clears it. */
    std::optional<QString> &failureSlot() { return m_failure; }

Q_SIGNALS:
    void failureChanged();

protected:
    QList<ShopProductStock> filtered(const QList<ShopProductStock> &products) const override;

private:
    Gate m_gate;
    ShopProductFilter m_filter;
    std::optional<QString> m_failure;
};
