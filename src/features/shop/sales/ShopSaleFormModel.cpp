/*
 * Holds the draft of one sale and derives the texts, warnings and choices of the form from it on
 * demand. Most edits change a copy of the draft and hand it to setDraft(), which emits changed
 * only when something differs; choose(), chooseClient(), clear() and sell() write the draft
 * themselves and emit on their own. reload() fills the products and people from the port, and
 * refreshVisits() then fits the visits to the chosen client. sell() passes the draft to the port
 * and replaces it once the sale is stored.
 */
#include "features/shop/sales/ShopSaleFormModel.h"

#include "domain/calendar/SalonCalendar.h"
#include "domain/values/Money.h"
#include "persistence/errors/UserFacingMessage.h"

#include <QtCore/QtNumeric>

using namespace Qt::StringLiterals;

// The draft's initializer calls today(), which reads m_now, so m_now has to stay declared before
// m_draft in the class.
ShopSaleFormModel::ShopSaleFormModel(ShopSalesPort &port, Now now, QObject *parent)
    : QObject(parent)
    , m_port(port)
    , m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); }))
    , m_draft(freshDraft(today()))
{
}

ShopSaleDraft ShopSaleFormModel::freshDraft(CalendarDate today)
{
    return ShopSaleDraft{QUuid::createUuid(), {freshLine()}, std::nullopt, std::nullopt, std::nullopt, today,
                         QString()};
}

ShopSaleLineDraft ShopSaleFormModel::freshLine()
{
    return ShopSaleLineDraft{QUuid::createUuid(), std::nullopt, 1, QString()};
}

// The pointer leads into the draft passed in and holds only until that draft's lines are added to,
// removed or destroyed.
ShopSaleLineDraft *ShopSaleFormModel::lineOf(ShopSaleDraft &draft, const QUuid &lineID)
{
    for (ShopSaleLineDraft &line : draft.lines)
        if (line.id == lineID)
            return &line;
    return nullptr;
}

const ShopSaleLineDraft *ShopSaleFormModel::lineOf(const ShopSaleDraft &draft, const QUuid &lineID)
{
    for (const ShopSaleLineDraft &line : draft.lines)
        if (line.id == lineID)
            return &line;
    return nullptr;
}

CalendarDate ShopSaleFormModel::today() const
{
    // The clock is read on every call, so the day moves on at midnight without a reload.
    return SalonCalendar::today(m_now());
}

void ShopSaleFormModel::reload()
{
    // The two reads are not one unit: when people() throws, the new products are already in place
    // beside the people read earlier. The error text stays until a reload succeeds.
    try {
        m_products = m_port.products();
        m_people = m_port.people();
        m_loadError.reset();
    } catch (...) {
        m_loadError = UserFacingMessage::text(std::current_exception());
    }
    refreshVisits();
    Q_EMIT changed();
}

// Changes the draft without emitting, so each caller emits changed afterwards. A client without an
// entry gets an empty list.
void ShopSaleFormModel::refreshVisits()
{
    m_visits = m_draft.clientID ? m_people.visitsByClient.value(*m_draft.clientID)
                                : QList<ShopVisitChoice>();
    // A visit that is no longer listed for the client is dropped, so the draft cannot keep one the
    // form does not offer.
    if (m_draft.visitID
        && std::none_of(m_visits.begin(), m_visits.end(),
                        [&](const ShopVisitChoice &v) { return v.id == *m_draft.visitID; }))
        m_draft.visitID.reset();
}

// Empty both without a client and when the chosen id is not among the people read last.
std::optional<QString> ShopSaleFormModel::clientName() const
{
    if (!m_draft.clientID)
        return std::nullopt;
    for (const auto &client : m_people.clients)
        if (client.id == *m_draft.clientID)
            return client.name;
    return std::nullopt;
}

QStringList ShopSaleFormModel::stockWarnings() const
{
    QHash<QUuid, std::optional<qint64>> stock;
    QHash<QUuid, QString> names;
    for (const ShopProductStock &item : m_products) {
        // The first entry of an id counts. contains() is asked because the stock itself may be
        // empty, and an empty stock must still count as present.
        if (!stock.contains(item.id())) {
            stock.insert(item.id(), item.stock);
            names.insert(item.id(), item.product.name);
        }
    }
    return m_port.stockWarnings(m_draft, stock, names);
}

QString ShopSaleFormModel::stockWarningText() const
{
    const QStringList warnings = stockWarnings();
    if (warnings.isEmpty())
        return {};
    return u"Bestand unter 0 – "_s + warnings.join(u" · "_s) + u". Der Verkauf ist trotzdem möglich."_s;
}

bool ShopSaleFormModel::hasActiveProduct() const
{
    return std::any_of(m_products.begin(), m_products.end(),
                       [](const ShopProductStock &p) { return p.product.isActive; });
}

// Only a chosen product counts as input; a client, a note or a price alone does not.
bool ShopSaleFormModel::hasInput() const
{
    return std::any_of(m_draft.lines.begin(), m_draft.lines.end(),
                       [](const ShopSaleLineDraft &line) { return line.productID.has_value(); });
}

QString ShopSaleFormModel::totalText() const
{
    const auto total = m_port.previewTotal(m_draft);
    return total ? Money::format(*total) : u"–"_s;
}

QString ShopSaleFormModel::lineTotalText(const ShopSaleLineDraft &line) const
{
    if (!line.productID)
        return u"–"_s;
    std::optional<qint64> cents;
    // An unreadable price ends in the dash, as does a product beyond 64 bits. 1250 cents times 3
    // gives 3750, which is then formatted.
    try {
        cents = Money::parseCents(line.unitPrice);
    } catch (const Money::ParseError &) {
        return u"–"_s;
    }
    qint64 total = 0;
    if (!cents || qMulOverflow(*cents, line.quantity, &total))
        return u"–"_s;
    return Money::format(total);
}

QString ShopSaleFormModel::paymentHint() const
{
    return !m_draft.paymentMethod && hasInput() ? u"Bitte die Zahlungsart wählen."_s : QString();
}

QList<ShopProductStock> ShopSaleFormModel::offeredProducts(const QUuid &lineID) const
{
    const ShopSaleLineDraft *line = lineOf(m_draft, lineID);
    QList<ShopProductStock> offered;
    // A line without a product equals no id, so it adds no inactive item; an unknown line id gives
    // the active products alone.
    for (const ShopProductStock &item : m_products)
        if (item.product.isActive || (line && line->productID == item.id()))
            offered.append(item);
    return offered;
}

std::optional<ShopProductStock> ShopSaleFormModel::product(const std::optional<QUuid> &productID) const
{
    if (!productID)
        return std::nullopt;
    for (const ShopProductStock &item : m_products)
        if (item.id() == *productID)
            return item;
    return std::nullopt;
}

void ShopSaleFormModel::setDraft(const ShopSaleDraft &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT changed();
}

// Overwrites a typed price with the product's sale price. An unknown product or line changes
// nothing. The draft is assigned directly because setDraft() would stay silent if the same product
// were chosen again, and the removed notice would remain on screen.
void ShopSaleFormModel::choose(const QUuid &productID, const QUuid &lineID)
{
    const auto item = product(productID);
    ShopSaleDraft draft = m_draft;
    ShopSaleLineDraft *line = lineOf(draft, lineID);
    if (!item || !line)
        return;
    line->productID = item->id();
    line->unitPrice = Money::editableText(item->product.salePriceCents);
    m_savedNotice.reset();
    m_draft = draft;
    Q_EMIT changed();
}

// The limit is not checked here; the caller asks canAddLine() first.
void ShopSaleFormModel::addLine()
{
    ShopSaleDraft draft = m_draft;
    draft.lines.append(freshLine());
    setDraft(draft);
}

void ShopSaleFormModel::removeLine(const QUuid &lineID)
{
    ShopSaleDraft draft = m_draft;
    draft.lines.removeIf([&](const ShopSaleLineDraft &l) { return l.id == lineID; });
    // The form keeps at least one line: removing the last puts an empty one with a new id in its
    // place.
    if (draft.lines.isEmpty())
        draft.lines.append(freshLine());
    setDraft(draft);
}

void ShopSaleFormModel::chooseClient(const std::optional<QUuid> &clientID)
{
    m_draft.clientID = clientID;
    // The visit belongs to the client chosen before, so it goes even when the same client is
    // chosen again.
    m_draft.visitID.reset();
    refreshVisits();
    Q_EMIT changed();
}

void ShopSaleFormModel::chooseVisit(const std::optional<QUuid> &visitID)
{
    if (visitID
        && std::none_of(m_visits.begin(), m_visits.end(),
                        [&](const ShopVisitChoice &v) { return v.id == *visitID; }))
        return;
    ShopSaleDraft draft = m_draft;
    draft.visitID = visitID;
    setDraft(draft);
}

void ShopSaleFormModel::setPaymentMethod(const std::optional<ShopPaymentMethod> &method)
{
    ShopSaleDraft draft = m_draft;
    draft.paymentMethod = method;
    setDraft(draft);
}

void ShopSaleFormModel::setSaleDate(CalendarDate date)
{
    ShopSaleDraft draft = m_draft;
    // With today at 03.02.2026, a choice of 05.02.2026 is stored as 03.02.2026.
    draft.saleDate = std::min(date, today());
    setDraft(draft);
}

void ShopSaleFormModel::setNote(const QString &note)
{
    ShopSaleDraft draft = m_draft;
    draft.note = note;
    setDraft(draft);
}

bool ShopSaleFormModel::setQuantity(const QUuid &lineID, qint64 quantity)
{
    ShopSaleDraft draft = m_draft;
    ShopSaleLineDraft *line = lineOf(draft, lineID);
    if (!line || quantity < minimumQuantity || quantity > maximumQuantity)
        return false;
    line->quantity = quantity;
    setDraft(draft);
    return true;
}

bool ShopSaleFormModel::setQuantityText(const QUuid &lineID, const QString &text)
{
    const QString trimmed = text.trimmed();
    // Three digits at most keep the sum below 1000, so it cannot overflow. "042" runs through 0, 4
    // and 42; "000" gives 0 and is refused by setQuantity().
    if (trimmed.isEmpty() || trimmed.size() > 3)
        return false;
    qint64 quantity = 0;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return false;
        quantity = quantity * 10 + (c.unicode() - u'0');
    }
    return setQuantity(lineID, quantity);
}

void ShopSaleFormModel::setUnitPrice(const QUuid &lineID, const QString &text)
{
    ShopSaleDraft draft = m_draft;
    ShopSaleLineDraft *line = lineOf(draft, lineID);
    if (!line)
        return;
    // Kept as typed even when unreadable; lineTotalText() then shows the dash.
    line->unitPrice = text;
    setDraft(draft);
}

void ShopSaleFormModel::clear()
{
    m_draft = freshDraft(today());
    m_savedNotice.reset();
    refreshVisits();
    Q_EMIT changed();
}

bool ShopSaleFormModel::sell()
{
    m_errorMessage.reset();
    m_isShowingError = false;
    m_savedNotice.reset();
    // Draft and client name are taken before the draft is replaced, because the notice below still
    // needs them.
    const ShopSaleDraft sold = m_draft;
    const std::optional<QString> soldClientName = clientName();
    QUuid saleID;
    try {
        // When this throws, the draft stays as it was, so the entry can be corrected and sold
        // again.
        saleID = m_port.sell(sold, today());
    } catch (...) {
        m_errorMessage = UserFacingMessage::text(std::current_exception());
        m_isShowingError = true;
        Q_EMIT changed();
        return false;
    }
    // The sale is stored: whatever the read-back says, this draft must not be offered again.
    std::optional<qint64> storedTotal;
    try {
        if (const auto stored = m_port.sale(saleID))
            storedTotal = stored->sale.totalCents;
    } catch (...) {
    }
    // The notice names total, payment method and client in this order and leaves out what is
    // missing.
    QStringList parts;
    if (storedTotal)
        parts.append(Money::format(*storedTotal));
    if (sold.paymentMethod)
        parts.append(sold.paymentMethod->germanLabel());
    if (soldClientName)
        parts.append(*soldClientName);
    m_savedNotice = parts.isEmpty() ? u"Verkauf gespeichert."_s
                                    : u"Verkauf gespeichert: "_s + parts.join(u" · "_s) + u'.';
    m_draft = freshDraft(today());
    refreshVisits();
    Q_EMIT changed();
    return true;
}

void ShopSaleFormModel::dismissError()
{
    if (!m_isShowingError)
        return;
    // Only the flag falls; the message itself stays until the next sell().
    m_isShowingError = false;
    Q_EMIT changed();
}

#include "moc_ShopSaleFormModel.cpp"
