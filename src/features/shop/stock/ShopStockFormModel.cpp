/*
 * Holds the typed quantity and note next to the product and stock last read from the store, and
 * books them as a receipt or a correction. The follower's readDue drives load(), which replaces
 * the read values and announces them; the setters only store text and report a changed state.
 * save() parses the quantity again, writes through the store with the gate and turns every
 * exception into a save error.
 */
#include "features/shop/stock/ShopStockFormModel.h"

#include "domain/calendar/TimestampFormatting.h"
#include "domain/shop/ShopCountInput.h"
#include "domain/shop/ShopStockCorrection.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shop/ShopRevisionFollower.h"
#include "features/shop/ShopStore.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

using namespace Qt::StringLiterals;

ShopStockFormModel::ShopStockFormModel(ShopStore &store, ShopGate gate, const QUuid &productID,
                                       Kind kind, QObject *parent)
    : EditFormModel(parent), m_store(store), m_gate(std::move(gate)), m_productID(productID),
      m_kind(kind), m_follower(new ShopRevisionFollower(store, this))
{
    // Connected before setShown(), so that a read it makes due already reaches load().
    connect(m_follower, &ShopRevisionFollower::readDue, this, &ShopStockFormModel::load);
    // The sheet lives only while shown, so it follows every revision from the start.
    m_follower->setShown(true);
}

ShopStockFormModel::~ShopStockFormModel() = default;

void ShopStockFormModel::load()
{
    // Taken before the reads: should the store move on meanwhile, the older number is remembered
    // and the values count as outdated rather than current.
    const qint64 revision = m_store.revision();
    try {
        m_product = m_store.product(m_productID);
        m_stock = m_store.stock(m_productID);
        // A missing product still counts as a finished read, but its error makes canSave() false.
        m_loadError = m_product ? std::nullopt
                                : std::optional(UserFacingMessage::text(
                                      CRMError::notFound(SyncEntityType::ShopProduct)));
        m_follower->markRead(revision);
        m_loadedRevision = revision;
    } catch (...) {
        // What was read before the failure stays.
        m_loadError = UserFacingMessage::text(std::current_exception());
        m_follower->markFailed();
        // An empty optional differs from every revision, so a later correction reads again before
        // it books.
        m_loadedRevision.reset();
    }
    Q_EMIT loaded();
    // canSave() depends on the load error, so the form's state is reported along with the new
    // values.
    Q_EMIT stateChanged();
}

void ShopStockFormModel::setQuantityText(const QString &text)
{
    if (m_quantityText == text)
        return;
    m_quantityText = text;
    Q_EMIT stateChanged();
}

void ShopStockFormModel::setNote(const QString &note)
{
    if (m_note == note)
        return;
    m_note = note;
    Q_EMIT stateChanged();
}

QString ShopStockFormModel::title() const
{
    return m_kind == Kind::Restock ? u"Wareneingang"_s : u"Bestand korrigieren"_s;
}

// Empty for a receipt, an unreadable count or an unknown stock. A positive delta gets its plus
// sign here, a negative one brings its own from QString::number: with a stock of 7, a count of 9
// and a delta of 2 the text is "Korrektur: +2 (von 7 auf 9)".
std::optional<QString> ShopStockFormModel::correctionPreview() const
{
    if (m_kind != Kind::Correction)
        return std::nullopt;
    const std::optional<qint64> counted = ShopCountInput(m_quantityText).count();
    if (!counted || !m_stock)
        return std::nullopt;
    // Answered before delta() is asked, so a matching count can never end in the message for an
    // empty delta.
    if (*counted == *m_stock)
        return u"Keine Änderung – der Bestand stimmt."_s;
    const auto delta = ShopStockCorrection::delta(*counted, *m_stock);
    if (!delta)
        return u"Die Abweichung zum Bestand ist zu groß (höchstens 100000)."_s;
    return u"Korrektur: "_s + (delta->delta > 0 ? u"+"_s : QString())
        + QString::number(delta->delta) + u" (von "_s + QString::number(*m_stock) + u" auf "_s
        + QString::number(*counted) + u")"_s;
}

QString ShopStockFormModel::correctionFooter(const std::optional<SyncStatusSnapshot> &status)
{
    // A status without a completed sync reads the same as no status: "nur lokal".
    const QString lastSync = status && status->lastCompletedSyncAt
        ? TimestampFormatting::display(*status->lastCompletedSyncAt)
        : u"nur lokal"_s;
    return u"Bezieht sich auf den Stand dieses Geräts (letzter Abgleich: "_s + lastSync
        + u") – am besten nach dem Synchronisieren zählen."_s;
}

QString ShopStockFormModel::differenceTooLargeText()
{
    return u"Die Abweichung zum Bestand ist zu groß (höchstens 100000). Es wurde nichts gebucht."_s;
}

// True means the store call returned and, for a correction, the difference was within the limit.
// On false the save error is set, while quantity text and note stay as typed.
bool ShopStockFormModel::save()
{
    clearSaveError();
    const std::optional<qint64> quantity = ShopCountInput(m_quantityText).count();
    try {
        // Thrown inside the try, so an unreadable quantity takes the same path to failSave() as an
        // error from the store.
        if (!quantity)
            throw CRMError::shopInvalid({m_kind == Kind::Restock
                                             ? u"Bitte die gelieferte Menge als ganze Zahl eingeben."_s
                                             : u"Bitte den gezählten Bestand als ganze Zahl eingeben."_s});
        if (m_kind == Kind::Restock) {
            m_store.recordRestock(m_productID, *quantity, m_note, m_gate);
            return true;
        }
        // The stock the preview showed is the one the commit finds: nothing commits between.
        if (m_loadedRevision != m_store.revision())
            load();
        // The gate speaks first; a count too far from the stock is then told as such, whether
        // the write refuses it or books nothing.
        const bool tooFar = m_stock && ShopStockCorrection::exceedsLimit(*quantity, *m_stock);
        try {
            m_store.correctStock(m_productID, *quantity, m_note, m_gate);
        } catch (const CRMError &error) {
            // Only an invalid-input error for a count that is too far off is dropped here, to be
            // replaced by the clearer text below. Any other error goes on to the outer catch.
            if (error.kind() != CRMError::Kind::ShopInvalid || !tooFar)
                throw;
        }
        if (tooFar) {
            failSave(differenceTooLargeText());
            return false;
        }
        return true;
    } catch (...) {
        failSave(UserFacingMessage::text(std::current_exception()));
        return false;
    }
}

#include "moc_ShopStockFormModel.cpp"
