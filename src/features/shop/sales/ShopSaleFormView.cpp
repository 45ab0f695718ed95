/*
 * Builds the widgets of the form once and afterwards only refills them. Input goes from a widget's
 * signal to the model, the model emits changed, and refresh() writes the model's state back into
 * the widgets. That circle ends only because refresh() raises no input signals: the connections
 * use signals for user actions, and the date field is blocked meanwhile. The product lines vary in
 * number, so syncLines() matches one editor to each line id of the draft.
 */
#include "features/shop/sales/ShopSaleFormView.h"

#include "features/shared/forms/DateField.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shop/ShopSearchField.h"
#include "features/shop/sales/ShopSaleFormModel.h"
#include "features/shop/sales/ShopSaleLineEditor.h"
#include "features/shop/sales/ShopSalesPort.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Plain text keeps markup characters in a text from being rendered as formatting.
QLabel *saleFormPlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QDate saleFormQDate(CalendarDate date)
{
    return QDate(int(date.year()), int(date.month()), int(date.day()));
}

} // namespace

// The connections come after all widgets exist, and the closing refresh() fills them from a model
// that has read nothing yet. Products and clients appear with the first reload().
ShopSaleFormView::ShopSaleFormView(ShopSalesPort &port, Now now, QWidget *parent)
    : QWidget(parent)
    , m_model(new ShopSaleFormModel(port, std::move(now), this))
{
    auto *area = new QScrollArea(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    QVBoxLayout *page = FormPage::install(*area);
    QWidget *content = area->widget();

    m_loadError = new InlineNotice(InlineNotice::Kind::Danger, content);
    page->addWidget(m_loadError);
    m_saved = new InlineNotice(InlineNotice::Kind::Success, content);
    m_saved->setSymbolName(u"checkmark.circle.fill"_s);
    page->addWidget(m_saved);

    auto *products = new FormSection(u"Produkte"_s, content);
    m_noProducts = saleFormPlainLabel(u"Noch keine aktiven Produkte – zuerst unter „Produkte“ anlegen."_s, products);
    m_noProducts->setForegroundRole(QPalette::PlaceholderText);
    products->addRow(m_noProducts);
    // The editors get a container and layout of their own, so syncLines() can count positions from
    // 0 without regard to the other rows.
    auto *lines = new QWidget(products);
    m_lines = new QVBoxLayout(lines);
    m_lines->setContentsMargins(0, 0, 0, 0);
    products->addRow(lines);
    m_addLine = new QPushButton(u"+ Produkt hinzufügen"_s, products);
    products->addRow(m_addLine);
    m_stockWarning = new InlineNotice(InlineNotice::Kind::Warning, products);
    m_stockWarning->setSymbolName(u"exclamationmark.triangle.fill"_s);
    products->addRow(m_stockWarning);
    page->addWidget(products);

    auto *client = new FormSection(u"Kunde (optional)"_s, content);
    m_client = new ShopSearchField(u"Kunde"_s, u"kein Kunde"_s, u"Kein Kunde"_s, client);
    client->addRow(u"Kunde"_s, m_client);
    m_visit = new QComboBox(client);
    client->addRow(u"Besuch"_s, m_visit);
    page->addWidget(client);

    auto *payment = new FormSection(u"Zahlung"_s, content);
    auto *segments = new QWidget(payment);
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    m_payment = new QButtonGroup(this);
    // An exclusive group would refuse to uncheck its checked button, but refresh() has to clear
    // every segment when a fresh draft has no payment method.
    m_payment->setExclusive(false);
    int position = 0;
    // The button id is the index into choices; the click handler and refresh() both turn it back
    // into a method that way.
    for (const ShopPaymentMethodValue method : ShopPaymentMethod::choices) {
        auto *segment = new QPushButton(ShopPaymentMethod(method).germanLabel(), segments);
        segment->setCheckable(true);
        m_payment->addButton(segment, position++);
        segmentRow->addWidget(segment);
    }
    segmentRow->addStretch(1);
    payment->addRow(u"Zahlungsart"_s, segments);
    m_date = new DateField(payment);
    payment->addRow(u"Datum"_s, m_date);
    m_note = new QLineEdit(payment);
    m_note->setPlaceholderText(u"optional"_s);
    payment->addRow(u"Notiz"_s, m_note);
    // The text is fixed here; refresh() only shows or hides it, depending on whether the model's
    // hint is empty.
    m_paymentHint = payment->addFooter(u"Bitte die Zahlungsart wählen."_s);
    page->addWidget(payment);

    auto *totals = new FormSection({}, content);
    m_total = saleFormPlainLabel(QString(), totals);
    QFont totalFont = m_total->font();
    totalFont.setPointSizeF(totalFont.pointSizeF() * 1.25);
    totalFont.setWeight(QFont::DemiBold);
    m_total->setFont(totalFont);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addRow(u"Gesamt"_s, m_total);
    auto *buttons = new QWidget(totals);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_clear = new QPushButton(u"Leeren"_s, buttons);
    m_sell = new QPushButton(u"Verkaufen"_s, buttons);
    m_sell->setDefault(true);
    buttonRow->addWidget(m_clear);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_sell);
    totals->addRow(buttons);
    totals->addFooter(u"Ein Verkauf wird nicht nachträglich geändert. Korrektur: „Verkäufe“ → Verkauf öffnen → "
                      "„Stornieren …“ und neu verkaufen."_s);
    page->addWidget(totals);
    page->addStretch(1);

    connect(m_addLine, &QPushButton::clicked, m_model, &ShopSaleFormModel::addLine);
    connect(m_client, &ShopSearchField::selected, m_model, &ShopSaleFormModel::chooseClient);
    // activated fires for the user's choice only. A signal for every index change would also fire
    // while refresh() empties and refills the box. The entry "kein Besuch" carries a null id,
    // which becomes no visit.
    connect(m_visit, &QComboBox::activated, this, [this](int index) {
        const QUuid id = m_visit->itemData(index).toUuid();
        m_model->chooseVisit(id.isNull() ? std::nullopt : std::optional<QUuid>(id));
    });
    connect(m_payment, &QButtonGroup::idClicked, this, [this](int id) {
        m_model->setPaymentMethod(ShopPaymentMethod(ShopPaymentMethod::choices[size_t(id)]));
    });
    connect(m_date, &DateField::dateChanged, this, [this](QDate date) {
        // A date that gives no CalendarDate is dropped, and the draft keeps its day.
        if (const auto day = CalendarDate::fromYearMonthDay(date.year(), date.month(), date.day()))
            m_model->setSaleDate(*day);
    });
    // textEdited stays silent on setText(), so the text written by refresh() does not come back as
    // input.
    connect(m_note, &QLineEdit::textEdited, m_model, &ShopSaleFormModel::setNote);
    connect(m_clear, &QPushButton::clicked, m_model, &ShopSaleFormModel::clear);
    connect(m_sell, &QPushButton::clicked, this, &ShopSaleFormView::sell);
    connect(m_model, &ShopSaleFormModel::changed, this, &ShopSaleFormView::refresh);
    refresh();
}

// The port is moved into the member only after the delegated constructor has used it. The move
// passes on ownership but leaves the object where it is, so the model's reference stays valid.
ShopSaleFormView::ShopSaleFormView(std::unique_ptr<ShopSalesPort> port, Now now, QWidget *parent)
    : ShopSaleFormView(*port, std::move(now), parent)
{
    m_ownedPort = std::move(port);
}

// Left to the QObject parent, the model would be deleted only after the members, and so after
// m_ownedPort. The explicit delete also takes it off the parent's list, so it is not deleted
// twice.
ShopSaleFormView::~ShopSaleFormView()
{
    // The model reads through the port; it goes first.
    delete m_model;
}

void ShopSaleFormView::reload()
{
    m_model->reload();
}

// Follows the order of the draft, not that of the map, and skips a line that has no editor yet.
QList<ShopSaleLineEditor *> ShopSaleFormView::lineEditors() const
{
    QList<ShopSaleLineEditor *> editors;
    for (const ShopSaleLineDraft &line : m_model->draft().lines)
        if (ShopSaleLineEditor *editor = m_editors.value(line.id))
            editors.append(editor);
    return editors;
}

// Editors are kept by line id, so the one being typed in survives a refresh with its cursor and
// focus. With lines A, B and C and B removed, B's editor is hidden and dropped from the map, A
// goes to position 0 and C to 1.
void ShopSaleFormView::syncLines()
{
    const QList<ShopSaleLineDraft> &lines = m_model->draft().lines;
    QSet<QUuid> wanted;
    for (const ShopSaleLineDraft &line : lines)
        wanted.insert(line.id);
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        if (!wanted.contains(it.key())) {
            // Deletion waits for the event loop because the change may have started inside this
            // very editor; hiding takes it off the screen at once.
            it.value()->hide();
            it.value()->deleteLater();
            it = m_editors.erase(it);
        } else {
            ++it;
        }
    }
    int position = 0;
    for (const ShopSaleLineDraft &line : lines) {
        ShopSaleLineEditor *editor = m_editors.value(line.id);
        if (!editor) {
            editor = new ShopSaleLineEditor(*m_model, line.id);
            m_editors.insert(line.id, editor);
        }
        // Inserting gives a new editor its parent and moves an existing one to its place, so the
        // layout ends up in draft order.
        m_lines->insertWidget(position++, editor);
        editor->refresh();
    }
}

void ShopSaleFormView::refresh()
{
    const ShopSaleFormModel &model = *m_model;
    m_loadError->setText(model.loadError().value_or(QString()));
    m_saved->setText(model.savedNotice().value_or(QString()));
    m_noProducts->setVisible(!model.hasActiveProduct());
    syncLines();
    m_addLine->setEnabled(model.canAddLine());
    m_stockWarning->setText(model.stockWarningText());

    QList<ShopSearchField::Item> clients;
    for (const ShopClientChoice &choice : model.clients())
        clients.append({choice.id, choice.name, choice.detail});
    m_client->setItems(clients);
    m_client->setSelectionTitle(model.clientName());
    m_visit->clear();
    m_visit->addItem(u"kein Besuch"_s, QUuid());
    for (const ShopVisitChoice &visit : model.visits())
        m_visit->addItem(visit.label, visit.id);
    const auto &visitID = model.draft().visitID;
    // Entry 0 is "kein Besuch", so the first visit has index 1. An id that is not found gives -1,
    // which is raised to 0.
    m_visit->setCurrentIndex(visitID ? std::max(0, m_visit->findData(*visitID)) : 0);
    m_visit->setEnabled(model.canChooseVisit());

    const auto &method = model.draft().paymentMethod;
    for (QAbstractButton *segment : m_payment->buttons()) {
        const auto value = ShopPaymentMethod::choices[size_t(m_payment->id(segment))];
        segment->setChecked(method && *method == value);
    }
    // Blocks the date field until refresh() returns; otherwise setting its limit or date could
    // call setSaleDate() in the middle of a refresh.
    const QSignalBlocker quietDate(m_date);
    // Read anew each time, so a form left open past midnight accepts the new day after its next
    // refresh.
    m_date->setLatestDate(saleFormQDate(model.today()));
    m_date->setToday(saleFormQDate(model.today()));
    // The text stays as typed while it names the day that holds.
    if (m_date->date() != saleFormQDate(model.draft().saleDate))
        m_date->setDate(saleFormQDate(model.draft().saleDate));
    // Compared first because setText() moves the cursor to the end, which would disturb typing in
    // the middle of a note.
    if (m_note->text() != model.draft().note)
        m_note->setText(model.draft().note);
    m_paymentHint->setVisible(!model.paymentHint().isEmpty());
    m_total->setText(model.totalText());
    // Both buttons depend on a chosen product alone; a missing payment method brings up the hint
    // but does not disable selling.
    m_clear->setEnabled(model.hasInput());
    m_sell->setEnabled(model.hasInput());

    // Every change runs through here, so the flag keeps a refresh behind an open notice from
    // opening another. dismissError() emits changed again, but by then the model no longer reports
    // an error to show.
    if (model.isShowingError() && !m_errorShown) {
        m_errorShown = true;
        MessageBox::notice(this, u"Nicht gespeichert"_s, model.errorMessage().value_or(QString()), [this] {
            m_errorShown = false;
            m_model->dismissError();
        });
    }
}

void ShopSaleFormView::sell()
{
    // The result is not needed here: success and failure both reach the form through changed.
    m_model->sell();
}

#include "moc_ShopSaleFormView.cpp"
