/*
 * Loads the shop sales for a client or visit card and builds the texts shown with them. load()
 * turns exceptions into either an empty result or an error note, so callers need no try block.
 */
#include "features/shop/purchases/ShopCardPurchases.h"

#include "domain/values/Money.h"
#include "features/shop/sales/ShopSalesPort.h"

#include <QtCore/QtNumeric>

using namespace Qt::StringLiterals;

ShopCardPurchases ShopCardPurchases::load(ShopSalesPort &port, const std::optional<QUuid> &clientID,
                                          const std::optional<QUuid> &visitID)
{
    ShopCardPurchases result;
    if (!clientID && !visitID)
        return result;
    try {
        // Where the shop cannot be asked about, it is not offered on the card.
        if (!port.isShopOpen())
            return result;
    } catch (...) {
        return result;
    }
    try {
        // The client id wins when both ids are given. The check above guarantees that visitID is
        // set if clientID is not.
        result.sales = clientID ? port.salesOfClient(*clientID) : port.salesOfVisit(*visitID);
    } catch (...) {
        result.loadError = loadErrorText();
    }
    return result;
}

QString ShopCardPurchases::footer(const QList<ShopSaleFacts> &sales)
{
    qint64 sum = 0;
    bool tooLarge = false;
    int voided = 0;
    for (const ShopSaleFacts &sale : sales) {
        // Voided sales are counted but not summed. Completed sales of 1500 and 500 cents plus a
        // voided one of 900 give a sum of 2000 and "1 storniert". After an overflow nothing more
        // is added and the sum is replaced by a text.
        if (sale.isVoided())
            ++voided;
        else if (sale.isCompleted() && !tooLarge && qAddOverflow(sum, sale.sale.totalCents, &sum))
            tooLarge = true;
    }
    QString text = u"Summe abgeschlossen: "_s + (tooLarge ? u"Summe zu groß"_s : Money::format(sum));
    if (voided > 0)
        text += u" · "_s + QString::number(voided) + u" storniert"_s;
    return text;
}

QString ShopCardPurchases::showAllTitle(qsizetype count)
{
    if (count <= clientRowLimit)
        return {};
    return u"Alle ("_s + QString::number(count) + u')';
}

QString ShopCardPurchases::itemsLine(const ShopSaleFacts &sale)
{
    return sale.itemsText.isEmpty() ? u"–"_s : sale.itemsText;
}

bool ShopCardPurchases::showsBadge(const ShopSaleFacts &sale)
{
    // A completed sale still gets a badge while its transfer is not complete.
    return !sale.isCompleted() || sale.transfer != ShopSaleFacts::Transfer::Complete;
}

QString ShopCardPurchases::loadErrorText()
{
    return u"Shop-Käufe konnten nicht geladen werden."_s;
}
