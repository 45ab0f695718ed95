#pragma once

#include "domain/shop/ShopStockFilter.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shop/products/ShopProductPageModel.h"
#include "features/shop/products/ShopProductSheet.h"

#include <functional>

/**
 * The "Bestand" tab without widgets: the active products with their stock, narrowed to those
 * with a stock hint while "Nur Hinweise" is on, the summary, the placeholder and the row menu.
 * It writes nothing itself.
 */
class ShopStockModel : public ShopProductPageModel
{
    Q_OBJECT

public:
    explicit ShopStockModel(ShopStore &store, QObject *parent = nullptr);

    /** An active product below 0, or below its minimum stock when it has one. */
    static bool hasHint(const ShopProductStock &item);

    bool onlyHints() const { return m_filter.onlyHints; }
    void setOnlyHints(bool on);

    /** "4 aktive Produkte · 1 Hinweis", over all loaded products whatever the switch says. */
    QString summaryText() const;
    std::optional<ShopTableOverlay> overlay() const;
    QList<MenuEntry> menuEntries(const QList<QUuid> &ids,
                                 const std::function<void(const ShopProductSheet &)> &open) const;

Q_SIGNALS:
    void onlyHintsChanged(bool on);

protected:
    QList<ShopProductStock> filtered(const QList<ShopProductStock> &products) const override;

private:
    ShopStockFilter m_filter;
};
