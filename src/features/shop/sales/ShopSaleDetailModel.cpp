/*
 * Holds the state of one sale's card: the sale, the names belonging to it, and separate errors for
 * loading and for voiding. reload() reads the sale first and then the people, and emits changed()
 * on success and on failure alike. The texts and the void offer are derived from the loaded state
 * on each call, so a view can simply ask again after the signal.
 */
#include "features/shop/sales/ShopSaleDetailModel.h"

#include "domain/values/DisplayText.h"
#include "features/shop/sales/ShopSalesPort.h"
#include "persistence/errors/UserFacingMessage.h"

using namespace Qt::StringLiterals;

ShopSaleDetailModel::ShopSaleDetailModel(ShopSalesPort &port, const QUuid &saleID, QObject *parent)
    : QObject(parent)
    , m_port(port)
    , m_saleID(saleID)
{
}

void ShopSaleDetailModel::reload()
{
    try {
        // If this read throws, the assignment does not happen and the sale loaded before stays on
        // display next to the error. An empty result is no error: title() then falls back to
        // "Verkauf".
        m_detail = m_port.sale(m_saleID);
    } catch (...) {
        m_loadError = UserFacingMessage::text(std::current_exception());
        Q_EMIT changed();
        return;
    }
    ShopSalesPort::People people;
    try {
        people = m_port.people();
    } catch (...) {
        m_loadError = UserFacingMessage::text(std::current_exception());
        Q_EMIT changed();
        return;
    }
    m_clientName.reset();
    m_visitLabel.reset();
    // A client without an entry gets the placeholder name, whereas a visit without one gets no
    // label at all.
    if (m_detail && m_detail->sale.clientID)
        m_clientName = people.clientNames.value(*m_detail->sale.clientID, DisplayText::unnamed());
    if (m_detail && m_detail->sale.visitID) {
        const auto label = people.visitLabels.constFind(*m_detail->sale.visitID);
        if (label != people.visitLabels.cend())
            m_visitLabel = *label;
    }
    // Cleared only once both reads have succeeded, so an earlier error does not vanish too soon.
    m_loadError.reset();
    Q_EMIT changed();
}

QString ShopSaleDetailModel::title() const
{
    if (!m_detail)
        return u"Verkauf"_s;
    const auto &date = m_detail->sale.saleDate;
    return u"Verkauf vom "_s + (date ? date->germanDisplay() : u"–"_s);
}

QString ShopSaleDetailModel::arrivalHint() const
{
    // With 2 of 3 lines present the hint starts "2 von 3 Positionen angekommen"; with 3 of 3 it is
    // empty.
    if (!m_detail || m_detail->lines.size() >= m_detail->sale.lineCount)
        return {};
    return QString::number(m_detail->lines.size()) + u" von "_s
        + QString::number(m_detail->sale.lineCount)
        + u" Positionen angekommen – wird übertragen …"_s;
}

ShopSaleDetailModel::VoidOffer ShopSaleDetailModel::voidOffer() const
{
    if (!m_detail)
        return VoidOffer::Nothing;
    // The order decides: a sale that can be voided gets the button whatever its transfer state,
    // and one already voided gets nothing. Only then does an incomplete transfer explain the
    // missing button; what remains gets the general hint.
    if (m_detail->canVoid)
        return VoidOffer::Button;
    if (m_detail->isVoided())
        return VoidOffer::Nothing;
    if (m_detail->transfer == ShopSaleFacts::Transfer::Incomplete)
        return VoidOffer::TransferHint;
    return VoidOffer::NotPossibleHint;
}

QString ShopSaleDetailModel::voidOfferText(VoidOffer offer)
{
    switch (offer) {
    case VoidOffer::TransferHint:
        return u"Der Verkauf wird noch übertragen – Storno ist erst möglich, wenn alle Positionen "
               "auf diesem Gerät angekommen sind."_s;
    case VoidOffer::NotPossibleHint:
        return u"Für diesen Verkauf ist kein Storno möglich."_s;
    case VoidOffer::Button:
    case VoidOffer::Nothing:
        break;
    }
    return {};
}

bool ShopSaleDetailModel::performVoid(const QString &note)
{
    try {
        m_port.voidSale(m_saleID, note);
    } catch (...) {
        // Kept apart from m_loadError, so a reload does not wipe the message before dismissError()
        // is called.
        m_errorMessage = UserFacingMessage::text(std::current_exception());
        Q_EMIT changed();
        return false;
    }
    // Success emits no signal and leaves m_detail as it was; the voided state appears with the
    // next reload().
    return true;
}

void ShopSaleDetailModel::dismissError()
{
    // Without a message there is nothing to redraw, so no signal is sent.
    if (!m_errorMessage)
        return;
    m_errorMessage.reset();
    Q_EMIT changed();
}

QString ShopSaleDetailModel::footerText()
{
    return u"Namen und Preise sind die vom Verkaufstag – spätere Änderungen am Produkt ändern "
           "diesen Verkauf nicht."_s;
}

QString ShopSaleDetailModel::confirmTitle()
{
    return u"Stornieren?"_s;
}

QString ShopSaleDetailModel::confirmText()
{
    return u"Der Verkauf wird storniert und die Ware wieder in den Bestand gebucht. Das kann nicht "
           "rückgängig gemacht werden; der Verkauf bleibt als „Storniert“ in der Liste."_s;
}

#include "moc_ShopSaleDetailModel.cpp"
