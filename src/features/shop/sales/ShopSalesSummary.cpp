/*
 * Lays out one set of shop statistics as four tiles above two panels, best sellers on the left and
 * stock counts on the right. Everything is built in the constructor and nothing updates it later,
 * so new figures need a new widget. The wording comes from ShopSalesSummaryTexts, the layout from
 * here, and the small helpers on top keep labels, tiles and rows alike.
 */
#include "features/shop/sales/ShopSalesSummary.h"

#include "domain/shop/ShopStatistics.h"
#include "domain/values/Money.h"
#include "features/shared/brand/BrandPanel.h"
#include "features/shared/brand/BrandSectionTitle.h"
#include "features/shared/brand/PaletteTint.h"
#include "features/shared/widgets/StatusTone.h"
#include "features/shop/sales/ShopSalesSummaryTexts.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Plain text is forced because QLabel otherwise guesses the format, and a product name containing
// markup would be rendered as such. The secondary look is a palette role, not a fixed colour, so
// it follows palette changes.
QLabel *shopSummaryLabel(const QString &text, QWidget *parent, bool secondary = false)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QFrame *shopSummaryTile(const ShopSalesSummaryTexts::Tile &tile, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumHeight(92);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    layout->addWidget(shopSummaryLabel(tile.title, frame, true));
    QLabel *value = shopSummaryLabel(tile.value, frame);
    QFont big = value->font();
    // Relative to the label's own size: 10 points become 14.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setWeight(QFont::DemiBold);
    value->setFont(big);
    layout->addWidget(value);
    QLabel *note = shopSummaryLabel(tile.note, frame, true);
    // Lets a long note, such as the margin's, break inside the tile instead of widening the whole
    // row.
    note->setWordWrap(true);
    layout->addWidget(note);
    // Takes up spare height, so the texts stay at the top when a neighbouring tile is taller.
    layout->addStretch(1);
    // Gives assistive tools the tile as one phrase, for example "Umsatz Heute, Summe zu groß, 3
    // Verkäufe".
    frame->setAccessibleName(tile.title + u", "_s + tile.value + u", "_s + tile.note);
    return frame;
}

// The value label must already have a parent, since the caption is created in the same one. The
// returned row has no parent yet; the caller has to add it to a layout.
QHBoxLayout *shopSummaryRow(const QString &label, QLabel *value)
{
    auto *row = new QHBoxLayout;
    row->addWidget(shopSummaryLabel(label, value->parentWidget()));
    row->addStretch(1);
    row->addWidget(value);
    return row;
}

} // namespace

// The statistics are read during construction and not kept, so the reference need not outlive this
// call.
ShopSalesSummary::ShopSalesSummary(const ShopStatistics &statistics, std::function<void()> openStockHints,
                                   QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    tiles->addWidget(shopSummaryTile(ShopSalesSummaryTexts::revenueTile(u"Heute"_s, statistics.today), this));
    tiles->addWidget(shopSummaryTile(ShopSalesSummaryTexts::revenueTile(u"Dieser Monat"_s, statistics.month), this));
    tiles->addWidget(shopSummaryTile(ShopSalesSummaryTexts::revenueTile(u"Dieses Jahr"_s, statistics.year), this));
    tiles->addWidget(shopSummaryTile(ShopSalesSummaryTexts::marginTile(statistics), this));
    layout->addLayout(tiles);

    auto *panels = new QHBoxLayout;
    panels->setSpacing(10);
    auto *top = new BrandPanel(this);
    top->contentLayout()->setSpacing(6);
    top->contentLayout()->addWidget(new BrandSectionTitle(u"Meistverkaufte Produkte (dieses Jahr)"_s, u"star"_s, top));
    // With no products the loop below adds nothing, and this sentence stands alone under the
    // title.
    if (statistics.topProducts.isEmpty())
        top->contentLayout()->addWidget(shopSummaryLabel(u"Noch keine Verkäufe in diesem Jahr."_s, top, true));
    for (const ShopTopProduct &product : statistics.topProducts) {
        auto *row = new QHBoxLayout;
        row->addWidget(shopSummaryLabel(product.name, top));
        row->addStretch(1);
        row->addWidget(shopSummaryLabel(ShopSalesSummaryTexts::pieces(product), top));
        QLabel *revenue = shopSummaryLabel(Money::format(product.revenueCents), top, true);
        // Each product is a separate row layout without shared columns; the minimum width with
        // right alignment lines up the amounts, as long as they fit in 90 pixels.
        revenue->setMinimumWidth(90);
        revenue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(revenue);
        top->contentLayout()->addLayout(row);
    }
    // The stretch factor gives spare width to the best sellers, while the stock panel stays within
    // its 280 pixels.
    panels->addWidget(top, 1);

    auto *hints = new BrandPanel(this);
    hints->setMaximumWidth(280);
    hints->contentLayout()->setSpacing(6);
    hints->contentLayout()->addWidget(new BrandSectionTitle(u"Bestand"_s, u"shippingbox"_s, hints));
    hints->contentLayout()->addLayout(
        shopSummaryRow(u"Unter Mindestbestand"_s, shopSummaryLabel(QString::number(statistics.belowMinimum), hints)));
    QLabel *belowZero = shopSummaryLabel(QString::number(statistics.belowZero), hints);
    // A count of 0 keeps the normal text colour. The tint is handed over as a function of the
    // palette, so it is derived from the colours in use instead of being fixed.
    if (statistics.belowZero > 0) {
        PaletteTint::set(belowZero, QPalette::WindowText,
                         [](const QPalette &base) { return statusToneColor(StatusTone::Problem, base); });
    }
    hints->contentLayout()->addLayout(shopSummaryRow(u"Bestand unter 0"_s, belowZero));
    m_hints = new QPushButton(u"Hinweise anzeigen"_s, hints);
    m_hints->setFlat(true);
    m_hints->setEnabled(ShopSalesSummaryTexts::hintsEnabled(statistics));
    // The callback is captured by copy because the constructor's parameter is gone by the time of
    // a click. It may be empty, and calling an empty std::function throws, hence the check.
    connect(m_hints, &QPushButton::clicked, this, [openStockHints] {
        if (openStockHints)
            openStockHints();
    });
    hints->contentLayout()->addWidget(m_hints, 0, Qt::AlignLeft);
    panels->addWidget(hints);
    layout->addLayout(panels);
}

#include "moc_ShopSalesSummary.cpp"
