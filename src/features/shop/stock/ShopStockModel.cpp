/*
 * Adds the hint filter and the texts of the stock tab to the product page model. Switching the
 * filter changes m_filter, has the base filter again and then tells listeners. The summary counts
 * over the loaded products, while the placeholder also looks at the filtered rows.
 */
#include "features/shop/stock/ShopStockModel.h"

using namespace Qt::StringLiterals;

ShopStockModel::ShopStockModel(ShopStore &store, QObject *parent)
    : ShopProductPageModel(store, parent)
{
}

void ShopStockModel::setOnlyHints(bool on)
{
    if (m_filter.onlyHints == on)
        return;
    // The flag is set before refilter(), since filtered() reads it, and the signal comes last,
    // after the filter has been applied.
    m_filter.onlyHints = on;
    refilter();
    Q_EMIT onlyHintsChanged(on);
}

bool ShopStockModel::hasHint(const ShopProductStock &item)
{
    return item.product.isActive && ShopStockFilter::needsAttention(item);
}

QString ShopStockModel::summaryText() const
{
    const auto hints = std::count_if(products().cbegin(), products().cend(), &hasHint);
    // Only exactly 1 takes the singular; 0 gives "0 Hinweise".
    return QString::number(activeCount()) + u" aktive Produkte · "_s + QString::number(hints)
        + (hints == 1 ? u" Hinweis"_s : u" Hinweise"_s);
}

// The order matters: a load error hides the other cases, and empty rows are put down to the filter
// only once active products are known to exist.
std::optional<ShopTableOverlay> ShopStockModel::overlay() const
{
    if (loadError())
        return ShopTableOverlay{u"Bestand konnte nicht geladen werden"_s,
                                u"exclamationmark.triangle"_s, *loadError(), {}};
    if (activeCount() == 0)
        return ShopTableOverlay{u"Keine aktiven Produkte"_s, u"shippingbox"_s,
                                u"Produkte werden unter „Produkte“ angelegt."_s, {}};
    if (rows().isEmpty())
        return ShopTableOverlay{u"Keine Hinweise"_s, u"checkmark.circle"_s,
                                u"Kein aktives Produkt liegt unter dem Mindestbestand oder "
                                u"unter 0."_s,
                                {}};
    return std::nullopt;
}

QList<MenuEntry> ShopStockModel::menuEntries(
    const QList<QUuid> &ids, const std::function<void(const ShopProductSheet &)> &open) const
{
    // Each action concerns one product, so no selection and a multiple selection both get no menu.
    if (ids.size() != 1)
        return {};
    const QUuid id = ids.first();
    // The actions copy open and id, because they run after this call's arguments may be gone.
    return {MenuEntry::action(u"Wareneingang …"_s,
                              [open, id] { open(ShopProductSheet::restock(id)); }),
            MenuEntry::action(u"Bestand korrigieren …"_s,
                              [open, id] { open(ShopProductSheet::correct(id)); }),
            MenuEntry::action(u"Verlauf"_s, [open, id] { open(ShopProductSheet::history(id)); })};
}

QList<ShopProductStock> ShopStockModel::filtered(const QList<ShopProductStock> &products) const
{
    return m_filter.apply(products);
}

#include "moc_ShopStockModel.cpp"
