#pragma once

#include "features/shop/sales/ShopSaleFacts.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class ShopSalesPort;

/**
 * The card of one sale: what was loaded, the labels of its client and visit, and the storno.
 * The storno goes through the shop core, which checks the gate and refuses what may not be
 * booked back; the card only shows the answer.
 */
class ShopSaleDetailModel : public QObject
{
    Q_OBJECT

public:
    /** What the last section offers below the lines. */
    enum class VoidOffer { Button, Nothing, TransferHint, NotPossibleHint };

    ShopSaleDetailModel(ShopSalesPort &port, const QUuid &saleID, QObject *parent = nullptr);

    const QUuid &saleID() const { return m_saleID; }
    const std::optional<ShopSaleFacts> &detail() const { return m_detail; }
    const std::optional<QString> &clientName() const { return m_clientName; }
    const std::optional<QString> &visitLabel() const { return m_visitLabel; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    /** Reads the sale and the names; a failure keeps what was shown and sets loadError. */
    void reload();

    /** "Verkauf", or "Verkauf vom 03.02.2026" ("–" for an undated sale) once loaded. */
    QString title() const;
    /** Shown only when neither a sale nor a load error is there. */
    bool showsNotFound() const { return !m_detail && !m_loadError; }
    /** "2 von 3 Positionen angekommen – wird übertragen …"; empty when all lines are here. */
    QString arrivalHint() const;
    VoidOffer voidOffer() const;
    /** The text of the hints among the offers; empty for the others. */
    static QString voidOfferText(VoidOffer offer);

    /** Books the sale back with the reason as typed; false with errorMessage set. */
    bool performVoid(const QString &note);
    void dismissError();

    static QString footerText();
    static QString confirmTitle();
    static QString confirmText();

Q_SIGNALS:
    void changed();

private:
    ShopSalesPort &m_port;
    QUuid m_saleID;
    std::optional<ShopSaleFacts> m_detail;
    std::optional<QString> m_clientName;
    std::optional<QString> m_visitLabel;
    std::optional<QString> m_loadError;
    std::optional<QString> m_errorMessage;
};
