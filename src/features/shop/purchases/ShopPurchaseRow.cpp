/*
 * Builds one row from the facts of a sale and turns a left click or an activating key into the
 * open() signal. The row does not store the sale, so whoever connects to open() must know which
 * one it stands for.
 */
#include "features/shop/purchases/ShopPurchaseRow.h"

#include "domain/values/Money.h"
#include "features/shared/cards/CardContent.h"
#include "features/shared/widgets/StatusBadge.h"
#include "features/shop/purchases/ShopCardPurchases.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ShopPurchaseRow::ShopPurchaseRow(const ShopSaleFacts &sale, QWidget *parent)
    : QFrame(parent)
{
    // Lets the row take focus by Tab and by click; without it the key handler would get no input.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(u"Öffnet den Verkauf"_s);
    const bool voided = sale.isVoided();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(CardContent::textLabel(sale.dateTimeText, this));
    QLabel *items = CardContent::textLabel(ShopCardPurchases::itemsLine(sale), this, true);
    items->setWordWrap(true);
    QLabel *total = CardContent::textLabel(Money::format(sale.sale.totalCents), this, voided);
    if (voided) {
        // Items and total of a voided sale are struck through, the date is not. Starting from each
        // label's own font keeps its size and weight.
        for (QLabel *struck : {items, total}) {
            QFont font = struck->font();
            font.setStrikeOut(true);
            struck->setFont(font);
        }
    }
    texts->addWidget(items);
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    if (ShopCardPurchases::showsBadge(sale))
        layout->addWidget(new StatusBadge(sale.statusText, sale.statusSymbol, sale.statusTone, this), 0,
                          Qt::AlignTop);
    total->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(total, 0, Qt::AlignTop);
}

void ShopPurchaseRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the row cancels the click. The base handler still runs after open(), so a
    // receiver must not delete the row directly.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT open();
    QFrame::mouseReleaseEvent(event);
}

void ShopPurchaseRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT open();
        // Returning without the base call keeps the key from travelling on to a parent dialog,
        // where Return could press the default button.
        return;
    }
    QFrame::keyPressEvent(event);
}

#include "moc_ShopPurchaseRow.cpp"
