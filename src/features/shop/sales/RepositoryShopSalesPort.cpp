/*
 * Translates between the sales screens and the repository: reads come back as ShopSaleFacts,
 * writes are passed on with a gate. The gate is held as a function and called anew for
 * isShopOpen(), sell() and voidSale(), while the other reads do without it. All three sale lists
 * and the single sale go through facts(), so they show the same texts and status for the same
 * sale.
 */
#include "features/shop/sales/RepositoryShopSalesPort.h"

#include "domain/dataset/CRMDataset.h"
#include "domain/shop/ShopSaleDetail.h"
#include "domain/shop/ShopSaleDraft.h"
#include "domain/values/DisplayText.h"
#include "repositories/CRMRepository.h"

RepositoryShopSalesPort::RepositoryShopSalesPort(CRMRepository &repository, ShopGate gate)
    : m_repository(repository)
{
    // Wraps the fixed gate in a function, so the other methods need not know which constructor was
    // used.
    setGate(gate);
}

RepositoryShopSalesPort::RepositoryShopSalesPort(CRMRepository &repository, GateSource gate)
    : m_repository(repository)
    , m_gate(std::move(gate))
{
}

void RepositoryShopSalesPort::setGate(const ShopGate &gate)
{
    // The lambda holds its own copy of the gate, so the caller's object may go away. It replaces
    // any earlier source, and the next gated call already uses it.
    m_gate = [gate] { return gate; };
}

bool RepositoryShopSalesPort::isShopOpen()
{
    return m_repository.isShopOpen(m_gate());
}

QList<ShopProductStock> RepositoryShopSalesPort::products()
{
    return m_repository.shopProducts(true);
}

ShopSalesPort::People RepositoryShopSalesPort::people()
{
    // Names, choices and visits are all drawn from this one dataset, so they match each other.
    const CRMDataset dataset = m_repository.dataset();
    People people;
    people.clients = ShopChoices::clients(dataset);
    for (const DatasetClient &client : dataset.clients()) {
        // If an id occurs twice, the first client's name stays; a plain insert would let the last
        // one win.
        if (!people.clientNames.contains(client.id))
            people.clientNames.insert(client.id, DisplayText::clientName(client.displayName));
    }
    for (const ShopClientChoice &client : std::as_const(people.clients)) {
        // Visits are collected only for clients offered as choices. A visit of any other client
        // gets no label here, and a reader of visitLabels must allow for that.
        const QList<ShopVisitChoice> visits = ShopChoices::visits(dataset, client.id);
        for (const ShopVisitChoice &visit : visits)
            people.visitLabels.insert(visit.id, visit.label);
        people.visitsByClient.insert(client.id, visits);
    }
    return people;
}

ShopSaleFacts RepositoryShopSalesPort::facts(const ShopSaleDetail &detail)
{
    ShopSaleFacts facts;
    facts.sale = detail.sale;
    facts.lines = detail.lines;
    // There is no default branch, so a compiler can warn when a new transfer state is not mapped
    // here.
    switch (detail.transferState()) {
    case ShopTransferState::Complete:
        facts.transfer = ShopSaleFacts::Transfer::Complete;
        break;
    case ShopTransferState::Incomplete:
        facts.transfer = ShopSaleFacts::Transfer::Incomplete;
        break;
    case ShopTransferState::VoidIncomplete:
        facts.transfer = ShopSaleFacts::Transfer::VoidIncomplete;
        break;
    }
    facts.canVoid = detail.canVoid();
    facts.itemsText = detail.itemsText();
    facts.dateTimeText = detail.dateTimeText();
    const ShopSaleStatusDisplay status = detail.statusDisplay();
    facts.statusText = status.text;
    facts.statusSymbol = status.systemImage;
    facts.statusTone = status.tone;
    return facts;
}

namespace {

// Keeps the order in which the repository delivers the sales.
QList<ShopSaleFacts> repositoryShopSaleFacts(const QList<ShopSaleDetail> &details)
{
    QList<ShopSaleFacts> result;
    result.reserve(details.size());
    for (const ShopSaleDetail &detail : details)
        result.append(RepositoryShopSalesPort::facts(detail));
    return result;
}

} // namespace

QList<ShopSaleFacts> RepositoryShopSalesPort::sales()
{
    return repositoryShopSaleFacts(m_repository.shopSales(ShopSaleSelection::all()));
}

QList<ShopSaleFacts> RepositoryShopSalesPort::salesOfClient(const QUuid &clientID)
{
    return repositoryShopSaleFacts(m_repository.shopSales(ShopSaleSelection::client(clientID)));
}

QList<ShopSaleFacts> RepositoryShopSalesPort::salesOfVisit(const QUuid &visitID)
{
    return repositoryShopSaleFacts(m_repository.shopSales(ShopSaleSelection::visit(visitID)));
}

std::optional<ShopSaleFacts> RepositoryShopSalesPort::sale(const QUuid &id)
{
    // An unknown sale comes back as an empty optional and not as an exception, so callers can tell
    // "not there" from a failed read.
    if (const auto detail = m_repository.shopSale(id))
        return facts(*detail);
    return std::nullopt;
}

ShopStatistics RepositoryShopSalesPort::statistics(CalendarDate today)
{
    return m_repository.shopStatistics(today);
}

QUuid RepositoryShopSalesPort::sell(const ShopSaleDraft &draft, CalendarDate today)
{
    // The gate is asked at the moment of the sale, not when the form was opened. The same holds
    // for voidSale().
    return m_repository.sellShop(draft, m_gate(), today);
}

void RepositoryShopSalesPort::voidSale(const QUuid &saleID, const QString &note)
{
    m_repository.voidShopSale(saleID, note, m_gate());
}

std::optional<qint64> RepositoryShopSalesPort::previewTotal(const ShopSaleDraft &draft) const
{
    // Computed from the draft alone without touching the repository; the same goes for
    // stockWarnings(), which works on the stock and names handed in.
    return draft.previewTotal();
}

QStringList RepositoryShopSalesPort::stockWarnings(const ShopSaleDraft &draft,
                                                   const QHash<QUuid, std::optional<qint64>> &stock,
                                                   const QHash<QUuid, QString> &names) const
{
    return draft.stockWarnings(stock, names);
}
