/*
 * Reads one product, its movements and its stock from the store and turns the movements into
 * display rows. The follower's readDue signal leads to reload(), which reports success or failure
 * back to it and then emits changed(). The rows are built anew from the stored movements on each
 * call.
 */
#include "features/shop/stock/ShopHistoryModel.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/shop/ShopRevisionFollower.h"
#include "features/shop/ShopStore.h"
#include "persistence/errors/UserFacingMessage.h"

using namespace Qt::StringLiterals;

ShopHistoryModel::ShopHistoryModel(ShopStore &store, const QUuid &productID, QObject *parent)
    : QObject(parent), m_store(store), m_productID(productID),
      m_follower(new ShopRevisionFollower(store, this))
{
    connect(m_follower, &ShopRevisionFollower::readDue, this, &ShopHistoryModel::reload);
}

ShopHistoryModel::~ShopHistoryModel() = default;

void ShopHistoryModel::setShown(bool shown)
{
    m_follower->setShown(shown);
}

void ShopHistoryModel::reload()
{
    // Taken before the reads, so a commit that lands between them is not marked as read.
    const qint64 revision = m_store.revision();
    // Each step keeps its value when a later one fails.
    try {
        m_product = m_store.product(m_productID);
        m_movements = m_store.movements(m_productID);
        m_stock = m_store.stock(m_productID);
        m_loadError.reset();
        m_follower->markRead(revision);
    } catch (...) {
        m_loadError = UserFacingMessage::text(std::current_exception());
        m_follower->markFailed();
    }
    // Emitted after a failure too, since the message in m_loadError has to reach the view.
    Q_EMIT changed();
}

QString ShopHistoryModel::productText() const
{
    return m_product ? m_product->displayName() : u"–"_s;
}

QList<ShopHistoryModel::Row> ShopHistoryModel::rows() const
{
    QList<Row> rows;
    rows.reserve(m_movements.size());
    for (const ShopStockMovementRecord &movement : m_movements) {
        QString detail = TimestampFormatting::display(movement.occurredAt);
        if (movement.note)
            detail += u" · "_s + *movement.note;
        rows.append({movement.id, reasonLabel(movement.reason), detail,
                     quantityText(movement.deltaQuantity), movement.deltaQuantity < 0});
    }
    return rows;
}

QString ShopHistoryModel::reasonLabel(const StockMovementReason &reason)
{
    const std::optional<StockMovementReasonValue> known = reason.known();
    // A reason this build doesn't know still gets a row, with its raw value in the label.
    if (!known)
        return u"Unbekannt ("_s + reason.rawValue() + u")"_s;
    switch (*known) {
    case StockMovementReasonValue::OpeningBalance:
        return u"Anfangsbestand"_s;
    case StockMovementReasonValue::Restock:
        return u"Wareneingang"_s;
    case StockMovementReasonValue::Sale:
        return u"Verkauf"_s;
    case StockMovementReasonValue::SaleVoid:
        return u"Storno"_s;
    case StockMovementReasonValue::CorrectionPlus:
    case StockMovementReasonValue::CorrectionMinus:
        return u"Korrektur"_s;
    }
    // Reached only by an enumerator without a case above; leaving out a default label lets the
    // compiler warn about one.
    return {};
}

QString ShopHistoryModel::quantityText(qint64 delta)
{
    // The number brings its own minus, so only the plus is added: 3 gives "+3", 0 gives "0" and -2
    // gives "-2".
    return (delta > 0 ? u"+"_s : QString()) + QString::number(delta);
}

#include "moc_ShopHistoryModel.cpp"
