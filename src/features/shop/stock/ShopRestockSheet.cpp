/*
 * Builds the form for a goods receipt or a stock correction on top of FormSheet and keeps it in
 * step with its ShopStockFormModel. Typed text goes from the two fields into the model; product,
 * stock and load error come back through loaded() and showLoaded(), which ends by renewing the
 * preview. The model's kind is read once, in the constructor, and picks the quantity label, its
 * placeholder and the footer.
 */
#include "features/shop/stock/ShopRestockSheet.h"

#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shop/stock/ShopStockFormModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *shopSheetValue(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The base is initialised before m_model takes the pointer, so model is still set when its title
// and raw pointer are handed on.
ShopRestockSheet::ShopRestockSheet(std::unique_ptr<ShopStockFormModel> model,
                                   SyncStatusSource &status, QWidget *parent)
    : FormSheet(model->title(), model.get(), new QWidget, parent), m_model(std::move(model))
{
    // Finds the empty widget given to the base again; this relies on FormSheet having put it into
    // a QScrollArea by now.
    QWidget *content = findChild<QScrollArea *>()->widget();
    const bool restock = m_model->kind() == ShopStockFormModel::Kind::Restock;
    auto *column = new QVBoxLayout(content);
    m_loadError = new FormLoadErrorSection(content);
    column->addWidget(m_loadError);

    auto *values = new FormSection(QString(), content);
    m_product = shopSheetValue(values);
    m_stock = shopSheetValue(values);
    values->addRow(u"Produkt"_s, m_product);
    values->addRow(u"Bestand dieses Geräts"_s, m_stock);
    column->addWidget(values);

    auto *fields = new FormSection(QString(), content);
    m_quantity = restock ? new LabeledTextField(u"Gelieferte Menge"_s, u"z. B. 6"_s, fields)
                         : new LabeledTextField(u"Gezählter Bestand"_s, u"z. B. 4"_s, fields);
    fields->addRow(m_quantity);
    m_preview = new QLabel(fields);
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setFont(TextStyle::font(font(), TextStyle::Callout));
    m_preview->hide();
    fields->addRow(m_preview);
    m_note = new LabeledTextField(u"Notiz"_s, u"optional"_s, fields);
    fields->addRow(m_note);
    m_footer = fields->addFooter(restock ? u"Erhöht den Bestand um die gelieferte Menge."_s
                                         : ShopStockFormModel::correctionFooter(status.status()));
    column->addWidget(fields);
    column->addStretch(1);

    // The model must have the new text first, because the preview is computed from the model's
    // text and not from the field.
    connect(m_quantity, &LabeledTextField::textEdited, this, [this](const QString &text) {
        m_model->setQuantityText(text);
        showPreview();
    });
    connect(m_note, &LabeledTextField::textEdited, m_model.get(), &ShopStockFormModel::setNote);
    connect(m_model.get(), &ShopStockFormModel::loaded, this, &ShopRestockSheet::showLoaded);
    if (!restock) {
        // Only the correction's footer names the last sync, so a receipt's footer stays fixed.
        connect(&status, &SyncStatusSource::changed, this, [this, &status] {
            m_footer->setText(ShopStockFormModel::correctionFooter(status.status()));
        });
    }
    // A loaded() emitted before the connection above reached nobody here, so the current state is
    // shown once by hand.
    showLoaded();
}

ShopRestockSheet::~ShopRestockSheet() = default;

void ShopRestockSheet::showLoaded()
{
    m_loadError->setMessage(m_model->loadErrorMessage());
    m_product->setText(m_model->product() ? m_model->product()->displayName() : u"–"_s);
    // The test is for presence, not value: a stock of 0 shows "0", an absent one the dash.
    m_stock->setText(m_model->stock() ? QString::number(*m_model->stock()) : u"–"_s);
    showPreview();
}

void ShopRestockSheet::showPreview()
{
    const std::optional<QString> preview = m_model->correctionPreview();
    m_preview->setVisible(preview.has_value());
    m_preview->setText(preview.value_or(QString()));
}

#include "moc_ShopRestockSheet.cpp"
