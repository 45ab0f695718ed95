/*
 * Fills a form section with an optional error notice, one row per listed sale and, depending on
 * the card, a button for the full list and a sum line. Row clicks leave as openSale() with the
 * sale's id.
 */
#include "features/shop/purchases/ShopPurchasesSection.h"

#include "features/shared/widgets/InlineNotice.h"
#include "features/shop/purchases/ShopCardPurchases.h"
#include "features/shop/purchases/ShopPurchaseRow.h"

#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

ShopPurchasesSection::ShopPurchasesSection(const ShopCardPurchases &purchases, Card card, QWidget *parent)
    : FormSection(card == Card::Client        ? u"Shop-Käufe"_s
                  : card == Card::Visit       ? u"Shop-Käufe zu diesem Besuch"_s
                                              : QString(),
                  parent)
{
    if (purchases.loadError) {
        auto *notice = new InlineNotice(InlineNotice::Kind::Warning, this);
        notice->setText(*purchases.loadError);
        addRow(notice);
    }
    // With 8 sales the client card lists 5 and the other two kinds list all 8.
    const qsizetype shown = card == Card::Client
        ? std::min<qsizetype>(purchases.sales.size(), ShopCardPurchases::clientRowLimit)
        : purchases.sales.size();
    for (qsizetype i = 0; i < shown; ++i) {
        // The id is copied for the handler, since purchases belongs to the caller and may be gone
        // by the time of a click.
        const QUuid saleID = purchases.sales[i].sale.id;
        auto *row = new ShopPurchaseRow(purchases.sales[i], this);
        connect(row, &ShopPurchaseRow::open, this, [this, saleID] { Q_EMIT openSale(saleID); });
        addRow(row);
    }
    if (card == Card::Visit)
        return;
    if (const QString all = card == Card::Client ? ShopCardPurchases::showAllTitle(purchases.sales.size()) : QString();
        !all.isEmpty()) {
        auto *button = new QPushButton(all, this);
        connect(button, &QPushButton::clicked, this, &ShopPurchasesSection::showAll);
        addRow(button);
    }
    // After a failed read a sum of zero would look like a real result, so the footer is left out.
    // Otherwise it covers all sales, including those beyond the row limit.
    if (!purchases.loadError)
        addFooter(ShopCardPurchases::footer(purchases.sales));
}

#include "moc_ShopPurchasesSection.cpp"
