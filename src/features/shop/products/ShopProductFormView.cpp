/*
 * Builds the product form's sections and ties each input to the model. Every input is filled from
 * the draft once, then writes its changes back through the model's edit; nothing here copies later
 * draft changes into the inputs. The model answers an edit with draftChanged, which refreshes the
 * duplicate-name hint below the name and brand. Texts go into the draft exactly as typed, and
 * checking them is left to the save.
 */
#include "features/shop/products/ShopProductFormView.h"

#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/text/NoteEditor.h"
#include "features/shared/text/TextInputDefaults.h"
#include "features/shop/products/ShopProductFormModel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Adds a text row to a section and reports typing to the callback. The text is set before the
// connection is made, so filling the field cannot come back as an edit. The section is the
// connection's context, so the callback is dropped once the section is gone.
LabeledTextField *shopFormField(FormSection *section, const QString &title, const QString &prompt,
                                const QString &text,
                                std::function<void(const QString &)> changed)
{
    auto *field = new LabeledTextField(title, prompt, section);
    field->setText(text);
    QObject::connect(field, &LabeledTextField::textEdited, section, std::move(changed));
    section->addRow(field);
    return field;
}

} // namespace

ShopProductFormView::ShopProductFormView(std::unique_ptr<ShopProductFormModel> model,
                                         QWidget *parent)
    : FormSheet(model->title(), model.get(), new QWidget, parent), m_model(std::move(model))
{
    makeContent();
    connect(m_model.get(), &ShopProductFormModel::draftChanged, this,
            &ShopProductFormView::showDuplicateHint);
    // The first check cannot wait for an edit: a product opened for editing may already share its
    // name with another one.
    showDuplicateHint();
}

ShopProductFormView::~ShopProductFormView() = default;

QWidget *ShopProductFormView::makeContent()
{
    // Fetches the empty widget that the constructor passed to FormSheet. This needs the sheet to
    // hold a QScrollArea with that widget inside, and the search to run before the sections are
    // added below it.
    QWidget *content = findChild<QScrollArea *>()->widget();
    ShopProductFormModel &model = *m_model;
    const ShopProductDraft &draft = model.draft();
    auto *column = new QVBoxLayout(content);
    auto *loadError = new FormLoadErrorSection(content);
    loadError->setMessage(model.loadErrorMessage());
    column->addWidget(loadError);

    auto *product = new FormSection(u"Produkt"_s, content);
    m_name = shopFormField(product, u"Name"_s, u"z. B. Mela Verde Shampoo 500 ml"_s, draft.name,
                           [&model](const QString &text) {
                               // The inner function refers to the text by reference, which is
                               // valid only during this signal, so it must be used up before the
                               // edit returns. The outer one refers to the model, which the view
                               // owns. The other fields follow the same pattern.
                               model.edit([&text](ShopProductDraft &d) { d.name = text; });
                           });
    m_brand = shopFormField(product, u"Marke"_s, u"optional"_s, draft.brand,
                            [&model](const QString &text) {
                                model.edit([&text](ShopProductDraft &d) { d.brand = text; });
                            });
    // Symbol and text share one row widget, so showDuplicateHint can show or hide both with a
    // single call.
    m_duplicateHintRow = new QWidget(product);
    auto *hintLine = new QHBoxLayout(m_duplicateHintRow);
    hintLine->setContentsMargins({});
    auto *hintSymbol = new SymbolLabel(u"exclamationmark.circle"_s, m_duplicateHintRow);
    hintSymbol->setColor(SystemColor::warningText(palette()));
    m_duplicateHint = new QLabel(m_duplicateHintRow);
    // The hint quotes a stored product name, so plain text keeps characters such as "<" from being
    // read as markup.
    m_duplicateHint->setTextFormat(Qt::PlainText);
    m_duplicateHint->setWordWrap(true);
    m_duplicateHint->setFont(TextStyle::font(font(), TextStyle::Callout));
    PaletteTint::set(m_duplicateHint, QPalette::WindowText, [](const QPalette &base) { return SystemColor::warningText(base); });
    hintLine->addWidget(hintSymbol, 0, Qt::AlignTop);
    hintLine->addWidget(m_duplicateHint, 1);
    product->addRow(m_duplicateHintRow);
    product->addFooter(u"Größe oder Inhalt gehören in den Namen (z. B. „500 ml“, „19 cm“)."_s);
    column->addWidget(product);

    auto *prices = new FormSection(u"Preise (brutto)"_s, content);
    // The price stays a string in the draft, so half-typed input like "12," is kept as it is; the
    // store validates it when saving.
    m_salePrice = shopFormField(prices, u"Verkaufspreis (€)"_s, u"z. B. 12,50"_s, draft.salePrice,
                                [&model](const QString &text) {
                                    model.edit([&text](ShopProductDraft &d) { d.salePrice = text; });
                                });
    m_purchasePrice = shopFormField(prices, u"Einkaufspreis (€)"_s, u"optional"_s,
                                    draft.purchasePrice, [&model](const QString &text) {
                                        model.edit([&text](ShopProductDraft &d) {
                                            d.purchasePrice = text;
                                        });
                                    });
    prices->addFooter(u"Änderungen gelten nur für künftige Verkäufe – vergangene Verkäufe behalten "
                      u"Namen und Preise vom Verkaufstag."_s);
    column->addWidget(prices);

    auto *stock = new FormSection(u"Bestand"_s, content);
    m_minimumStock = shopFormField(stock, u"Mindestbestand"_s, u"optional"_s, draft.minimumStock,
                                   [&model](const QString &text) {
                                       model.edit([&text](ShopProductDraft &d) {
                                           d.minimumStock = text;
                                       });
                                   });
    // Only a new product gets the opening stock field. For an existing one the footer points to
    // the two bookings that change its stock instead.
    if (model.isNew()) {
        m_openingStock = shopFormField(stock, u"Anfangsbestand"_s, u"z. B. 6"_s,
                                       draft.openingStock, [&model](const QString &text) {
                                           model.edit([&text](ShopProductDraft &d) {
                                               d.openingStock = text;
                                           });
                                       });
        stock->addFooter(u"Der Anfangsbestand wird einmal beim Anlegen gebucht. Später: "
                         u"„Wareneingang …“ oder „Bestand korrigieren …“."_s);
    } else {
        stock->addFooter(u"Der Bestand wird über „Wareneingang …“ und „Bestand korrigieren …“ "
                         u"geändert."_s);
    }
    column->addWidget(stock);

    auto *state = new FormSection(QString(), content);
    m_active = new QCheckBox(u"Aktiv"_s, state);
    // Set before toggled is connected, so showing the stored state does not count as an edit.
    m_active->setChecked(draft.isActive);
    connect(m_active, &QCheckBox::toggled, this, [&model](bool on) {
        model.edit([on](ShopProductDraft &d) { d.isActive = on; });
    });
    state->addRow(m_active);
    state->addFooter(u"Inaktive Produkte erscheinen nicht im Verkauf. Produkte werden nie gelöscht "
                     u"– ihre Verkäufe bleiben erhalten."_s);
    column->addWidget(state);

    auto *noteSection = new FormSection(u"Notiz"_s, content);
    const QString prompt = u"Notiz zum Produkt (optional)"_s;
    // Four lines keep the whole form within the sheet's default height.
    constexpr int noteLines = 4;
    // Without installed defaults there is nothing to hand to NoteEditor, so a plain NoteTextView
    // takes its place. It gets the accessible name and default input options here. Both kinds are
    // used through m_note from here on, so the lines after the branch serve either.
    if (UserDefaults *defaults = TextInputDefaults::installed()) {
        m_note = new NoteEditor(u"Notiz"_s, prompt, noteLines, *defaults, noteSection);
    } else {
        m_note = new NoteTextView(prompt, noteLines, noteSection);
        m_note->setAccessibleName(u"Notiz"_s);
        m_note->setOptions(TextInputOptions());
    }
    // As with the checkbox, the stored note goes in before the connection, so loading it does not
    // run through edit.
    m_note->setNoteText(draft.note);
    connect(m_note, &NoteTextView::noteTextChanged, this, [&model](const QString &text) {
        model.edit([&text](ShopProductDraft &d) { d.note = text; });
    });
    noteSection->addRow(m_note);
    column->addWidget(noteSection);
    // The stretch takes up spare height at the bottom, so the sections stay together at the top in
    // a tall window.
    column->addStretch(1);
    return content;
}

void ShopProductFormView::showDuplicateHint()
{
    const std::optional<QString> hint = m_model->duplicateHint();
    // Without a hint the row is hidden and its text emptied, so an old warning does not linger in
    // the label.
    m_duplicateHintRow->setVisible(hint.has_value());
    m_duplicateHint->setText(hint.value_or(QString()));
}

#include "moc_ShopProductFormView.cpp"
