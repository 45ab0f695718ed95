/*
 * Builds the widgets of one sale line and ties them to the form model. Edits travel one way: each
 * field's signal calls the model with the line id. Values come back through refresh(), which looks
 * the line up in the draft afresh each time, as the editor keeps nothing of it but the id. It does
 * not listen to the model, so its owner has to call refresh() after the draft changes.
 */
#include "features/shop/sales/ShopSaleLineEditor.h"

#include "domain/values/Money.h"
#include "features/shop/ShopSearchField.h"
#include "features/shop/sales/ShopSaleFormModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ShopSaleLineEditor::ShopSaleLineEditor(ShopSaleFormModel &model, const QUuid &lineID, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_lineID(lineID)
    , m_product(new ShopSearchField(u"Produkt"_s, u"Produkt wählen …"_s, QString(), this))
    , m_quantity(new QSpinBox(this))
    , m_price(new QLineEdit(this))
    , m_total(new QLabel(this))
    , m_remove(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    layout->addWidget(m_product, 0, Qt::AlignLeft);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // QSpinBox works in int, hence the casts, and setValue() clamps to this range: a quantity
    // beyond it would appear as the nearest bound.
    m_quantity->setRange(int(ShopSaleFormModel::minimumQuantity), int(ShopSaleFormModel::maximumQuantity));
    m_quantity->setPrefix(u"Menge: "_s);
    row->addWidget(m_quantity);
    row->addStretch(1);
    auto *priceTitle = new QLabel(u"Einzelpreis (€)"_s, this);
    priceTitle->setTextFormat(Qt::PlainText);
    row->addWidget(priceTitle);
    m_price->setPlaceholderText(u"0,00"_s);
    m_price->setAlignment(Qt::AlignRight);
    m_price->setFixedWidth(80);
    m_price->setAccessibleName(u"Einzelpreis"_s);
    row->addWidget(m_price);
    m_total->setTextFormat(Qt::PlainText);
    m_total->setMinimumWidth(76);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_total);
    m_remove->setText(u"−"_s);
    m_remove->setToolTip(u"Position entfernen"_s);
    m_remove->setAccessibleName(u"Position entfernen"_s);
    m_remove->setAutoRaise(true);
    row->addWidget(m_remove);
    layout->addLayout(row);

    // A selection without an id is ignored, so the line keeps the product it has.
    connect(m_product, &ShopSearchField::selected, this, [this](const std::optional<QUuid> &id) {
        if (id)
            m_model.choose(*id, m_lineID);
    });
    connect(m_quantity, &QSpinBox::valueChanged, this, [this](int value) { m_model.setQuantity(m_lineID, value); });
    // textEdited fires for typing but not for setText(), so refresh() can write the price without
    // sending it back to the model.
    connect(m_price, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setUnitPrice(m_lineID, text); });
    connect(m_remove, &QToolButton::clicked, this, [this] { m_model.removeLine(m_lineID); });
    refresh();
}

void ShopSaleLineEditor::refresh()
{
    const ShopSaleLineDraft *line = nullptr;
    for (const ShopSaleLineDraft &candidate : m_model.draft().lines)
        if (candidate.id == m_lineID)
            line = &candidate;
    // The line may be gone from the draft; the widgets then keep what they last showed.
    if (!line)
        return;
    // A stock of 3 ends the entry with "Bestand 3", a missing stock with "Bestand –".
    QList<ShopSearchField::Item> items;
    for (const ShopProductStock &item : m_model.offeredProducts(m_lineID))
        items.append({item.id(), item.product.displayName(),
                      Money::format(item.product.salePriceCents) + u" · Bestand "_s
                          + (item.stock ? QString::number(*item.stock) : u"–"_s)});
    m_product->setItems(items);
    // The title needs the product to be found, while the fields below go by the id alone: a line
    // whose product is not found shows no title but stays editable.
    const auto chosen = m_model.product(line->productID);
    m_product->setSelectionTitle(chosen ? std::optional<QString>(chosen->product.displayName()) : std::nullopt);
    const bool hasProduct = line->productID.has_value();
    m_quantity->setEnabled(hasProduct);
    m_price->setEnabled(hasProduct);
    // setValue() emits valueChanged, which would call setQuantity() on the model in the middle of
    // a refresh; the blocker stops that.
    if (m_quantity->value() != line->quantity) {
        const QSignalBlocker quiet(m_quantity);
        m_quantity->setValue(int(line->quantity));
    }
    // setText() moves the cursor to the end, so it runs only when the text really differs.
    if (m_price->text() != line->unitPrice)
        m_price->setText(line->unitPrice);
    m_total->setText(m_model.lineTotalText(*line));
}

#include "moc_ShopSaleLineEditor.cpp"
