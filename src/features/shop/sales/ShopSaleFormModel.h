#pragma once

#include "domain/shop/ShopSaleDraft.h"
#include "features/shop/sales/ShopSalesPort.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>

#include <functional>
#include <optional>

/**
 * The counter form on which one sale of shop products is entered: the draft, the choices it
 * offers, the notice of the last sale and the errors. Everything is read once per reload (once
 * per repository revision); typing and choosing only touch the draft.
 */
class ShopSaleFormModel : public QObject
{
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;

    /** The form offers at most this many lines; the sale allows as many products. */
    static constexpr qsizetype maximumLines = 50;
    static constexpr qint64 minimumQuantity = 1;
    static constexpr qint64 maximumQuantity = 999;

    /** Reads nothing until reload(). Without `now` the system time is read. */
    explicit ShopSaleFormModel(ShopSalesPort &port, Now now = {}, QObject *parent = nullptr);

    const ShopSaleDraft &draft() const { return m_draft; }
    const QList<ShopProductStock> &products() const { return m_products; }
    const QList<ShopClientChoice> &clients() const { return m_people.clients; }
    const QList<ShopVisitChoice> &visits() const { return m_visits; }
    const std::optional<QString> &savedNotice() const { return m_savedNotice; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isShowingError() const { return m_isShowingError; }
    const std::optional<QString> &loadError() const { return m_loadError; }

    /** The salon's day as the model's clock reads it now. */
    CalendarDate today() const;
    /** Products with stock and the clients with their visits; the draft stays. */
    void reload();

    std::optional<QString> clientName() const;
    QStringList stockWarnings() const;
    /** "Bestand unter 0 – … · …. Der Verkauf ist trotzdem möglich."; empty without warnings. */
    QString stockWarningText() const;
    bool hasInput() const;
    bool hasActiveProduct() const;
    /** The running total, or "–". */
    QString totalText() const;
    /** The line's total, or "–" without product, with an unreadable price or too large. */
    QString lineTotalText(const ShopSaleLineDraft &line) const;
    /** "Bitte die Zahlungsart wählen." once something was entered without a payment method. */
    QString paymentHint() const;

    /** Active products, and the inactive one the line already holds. */
    QList<ShopProductStock> offeredProducts(const QUuid &lineID) const;
    std::optional<ShopProductStock> product(const std::optional<QUuid> &productID) const;

    bool canAddLine() const { return m_draft.lines.size() < maximumLines; }
    bool canChooseVisit() const { return m_draft.clientID.has_value() && !m_visits.isEmpty(); }

    void choose(const QUuid &productID, const QUuid &lineID);
    void addLine();
    void removeLine(const QUuid &lineID);
    void chooseClient(const std::optional<QUuid> &clientID);
    /** A visit the chosen client does not have is refused. */
    void chooseVisit(const std::optional<QUuid> &visitID);
    void setPaymentMethod(const std::optional<ShopPaymentMethod> &method);
    /** A day after today becomes today. */
    void setSaleDate(CalendarDate date);
    void setNote(const QString &note);
    /** Within 1 to 999; other values are refused and the quantity stays. */
    bool setQuantity(const QUuid &lineID, qint64 quantity);
    /** Plain ASCII digits only: no sign, comma, dots or other scripts' digits; false keeps the line. */
    bool setQuantityText(const QUuid &lineID, const QString &text);
    void setUnitPrice(const QUuid &lineID, const QString &text);

    /** A fresh draft for today; the notice goes, an error still shown stays. */
    void clear();
    /**
     * Sells the draft. The stored sale decides success: once it is stored the form starts over,
     * even when reading it back fails (the notice then names no total).
     */
    bool sell();
    void dismissError();

Q_SIGNALS:
    void changed();

private:
    void setDraft(const ShopSaleDraft &draft);
    void refreshVisits();
    /** A new id, one empty line, nothing chosen, dated `today`. */
    static ShopSaleDraft freshDraft(CalendarDate today);
    static ShopSaleLineDraft freshLine();
    static ShopSaleLineDraft *lineOf(ShopSaleDraft &draft, const QUuid &lineID);
    static const ShopSaleLineDraft *lineOf(const ShopSaleDraft &draft, const QUuid &lineID);

    ShopSalesPort &m_port;
    Now m_now;
    ShopSaleDraft m_draft;
    QList<ShopProductStock> m_products;
    ShopSalesPort::People m_people;
    QList<ShopVisitChoice> m_visits;
    std::optional<QString> m_savedNotice;
    std::optional<QString> m_errorMessage;
    bool m_isShowingError = false;
    std::optional<QString> m_loadError;
};
