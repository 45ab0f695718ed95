/*
 * Reads the shop's products from the store and turns them into the filtered, sorted rows the
 * tables show. The follower's readDue signal triggers reload(), which replaces the product list or
 * the error and then calls refilter(); a sort request changes the order and takes the same last
 * step. Listeners need just rowsChanged.
 */
#include "features/shop/products/ShopProductPageModel.h"

#include "base/app/Logging.h"
#include "features/shop/ShopRevisionFollower.h"
#include "features/shop/ShopStore.h"
#include "persistence/errors/UserFacingMessage.h"

ShopProductPageModel::ShopProductPageModel(ShopStore &store, QObject *parent)
    : QObject(parent), m_store(store), m_follower(new ShopRevisionFollower(store, this))
{
    connect(m_follower, &ShopRevisionFollower::readDue, this, &ShopProductPageModel::reload);
}

ShopProductPageModel::~ShopProductPageModel() = default;

void ShopProductPageModel::setShown(bool shown)
{
    m_follower->setShown(shown);
}

void ShopProductPageModel::reload()
{
    // Taken before the read: if the store moves from 7 to 8 meanwhile, the follower is told 7, so
    // the list is not taken for newer than it may be.
    const qint64 revision = m_store.revision();
    try {
        m_products = m_store.products(true);
        m_loadError.reset();
        m_follower->markRead(revision);
    } catch (...) {
        qCWarning(lcApp, "The shop's products could not be read");
        m_products.clear();
        m_loadError = UserFacingMessage::text(std::current_exception());
        m_follower->markFailed();
    }
    // Runs after a failure too, so that listeners see the emptied rows together with the new
    // error.
    refilter();
}

void ShopProductPageModel::sortBy(ShopProductSortKey::Key key, Qt::SortOrder direction)
{
    m_sortOrder = ShopProductSort::clicked(m_sortOrder, key, direction);
    refilter();
}

// Searches the unfiltered list, so a product hidden by the filter still counts as present.
bool ShopProductPageModel::hasProduct(const QUuid &id) const
{
    return std::any_of(m_products.cbegin(), m_products.cend(),
                       [&id](const ShopProductStock &item) { return item.product.id == id; });
}

int ShopProductPageModel::activeCount() const
{
    return int(std::count_if(m_products.cbegin(), m_products.cend(),
                             [](const ShopProductStock &item) { return item.product.isActive; }));
}

void ShopProductPageModel::refilter()
{
    // Built aside and moved in whole before the signal, so a listener calling rows() finds the
    // finished list.
    QList<ShopProductRow> rows;
    for (const ShopProductStock &item : filtered(m_products))
        rows.append({item});
    ShopProductSort::sort(rows, m_sortOrder);
    m_rows = std::move(rows);
    Q_EMIT rowsChanged();
}

#include "moc_ShopProductPageModel.cpp"
