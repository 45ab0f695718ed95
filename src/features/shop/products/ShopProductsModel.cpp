/*
 * Keeps the search text and the inactive switch in one filter and derives the count, the
 * placeholder and the row menu from the loaded products. A setter that changes the filter calls
 * refilter(), and filtered() supplies the rule for which products stay. The only write, toggling
 * the active flag, goes to the store with a gate fetched at that moment. If it throws, the text is
 * kept in m_failure and announced by failureChanged().
 */
#include "features/shop/products/ShopProductsModel.h"

#include "features/shop/ShopStore.h"
#include "persistence/errors/UserFacingMessage.h"

using namespace Qt::StringLiterals;

ShopProductsModel::ShopProductsModel(ShopStore &store, Gate gate, QObject *parent)
    : ShopProductPageModel(store, parent), m_gate(std::move(gate))
{
}

void ShopProductsModel::setQuery(const QString &query)
{
    // Setting the same text again stops here, so the rows are not filtered anew for nothing.
    if (m_filter.query == query)
        return;
    m_filter.query = query;
    refilter();
}

void ShopProductsModel::setShowInactive(bool show)
{
    if (m_filter.showInactive == show)
        return;
    m_filter.showInactive = show;
    refilter();
}

QString ShopProductsModel::countText() const
{
    // Counts use products(), not rows(), so a search does not change them. With 15 products of
    // which 12 are active the text is "12 aktiv · 3 inaktiv"; with 12 of 12 it is just "12 aktiv".
    const int active = activeCount();
    const int inactive = int(products().size()) - active;
    QString text = QString::number(active) + u" aktiv"_s;
    if (inactive > 0)
        text += u" · "_s + QString::number(inactive) + u" inaktiv"_s;
    return text;
}

std::optional<ShopTableOverlay> ShopProductsModel::overlay() const
{
    // The order of the checks matters: a load error wins over an empty list, so a failed read is
    // not presented as "Noch keine Produkte". An empty list in turn wins over "no match", because
    // without products there are no rows either.
    if (loadError())
        return ShopTableOverlay{u"Produkte konnten nicht geladen werden"_s,
                                u"exclamationmark.triangle"_s, *loadError(), {}};
    if (products().isEmpty())
        return ShopTableOverlay{u"Noch keine Produkte"_s, u"bag"_s,
                                u"Produkte mit Preis und Anfangsbestand anlegen – danach können "
                                u"sie unter „Verkauf“ verkauft werden."_s,
                                u"Neues Produkt"_s};
    if (rows().isEmpty())
        return ShopTableOverlay{u"Keine passenden Produkte"_s,
                                u"line.3.horizontal.decrease.circle"_s,
                                m_filter.showInactive
                                    ? u"Suche ändern."_s
                                    : u"Suche ändern – oder „Inaktive anzeigen“."_s,
                                {}};
    return std::nullopt;
}

QList<MenuEntry> ShopProductsModel::menuEntries(
    const QList<QUuid> &ids, const std::function<void(const ShopProductSheet &)> &open)
{
    if (ids.size() != 1)
        return {};
    const QUuid id = ids.first();
    const auto found = std::find_if(products().cbegin(), products().cend(),
                                    [&id](const ShopProductStock &item) {
                                        return item.product.id == id;
                                    });
    if (found == products().cend())
        return {};
    const bool active = found->product.isActive;
    // The handlers copy open and id, since both parameters may be gone when an entry is chosen.
    // The last one also holds this, so it must not run after the model is destroyed.
    return {MenuEntry::action(u"Bearbeiten …"_s, [open, id] { open(ShopProductSheet::edit(id)); }),
            MenuEntry::action(u"Wareneingang …"_s,
                              [open, id] { open(ShopProductSheet::restock(id)); }),
            MenuEntry::action(u"Bestand korrigieren …"_s,
                              [open, id] { open(ShopProductSheet::correct(id)); }),
            MenuEntry::action(u"Verlauf"_s, [open, id] { open(ShopProductSheet::history(id)); }),
            MenuEntry::separator(),
            // The handler holds only the id; the flag is read again when it runs.
            MenuEntry::action(active ? u"Inaktiv setzen"_s : u"Aktivieren"_s,
                              [this, id] { toggleActive(id); })};
}

void ShopProductsModel::toggleActive(const QUuid &id)
{
    // Looked up again by id because the list may have been reloaded since the menu was built; a
    // product that has vanished in between is silently left alone.
    const auto found = std::find_if(products().cbegin(), products().cend(),
                                    [&id](const ShopProductStock &item) {
                                        return item.product.id == id;
                                    });
    if (found == products().cend())
        return;
    try {
        // m_gate() is called inside the try, so an exception from the gate ends up in the failure
        // text just like a refused write.
        store().setProductActive(id, !found->product.isActive, m_gate());
    } catch (...) {
        m_failure = UserFacingMessage::text(std::current_exception());
        Q_EMIT failureChanged();
    }
    // A saved change shows through the reload its revision brings.
}

QList<ShopProductStock> ShopProductsModel::filtered(const QList<ShopProductStock> &products) const
{
    return m_filter.apply(products);
}

#include "moc_ShopProductsModel.cpp"
