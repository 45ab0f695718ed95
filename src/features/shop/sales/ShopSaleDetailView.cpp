/*
 * Shows one sale as a page that is thrown away and built again from the model whenever the model
 * emits changed. No widget of the page is kept in a member, so rebuild() is the single place that
 * decides what is visible. A storno runs from the button through askVoid() and the dialog to the
 * model's performVoid(); a refusal ends in showError(). The rebuild in the constructor emits
 * titleChanged before a host can connect, so a host that needs the first title has to take it from
 * the model.
 */
#include "features/shop/sales/ShopSaleDetailView.h"

#include "domain/values/Money.h"
#include "features/shared/cards/CardContent.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/StatusBadge.h"
#include "features/shop/sales/ShopSaleDetailModel.h"
#include "features/shop/sales/ShopVoidDialog.h"

#include <QtCore/QTimeZone>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives Berlin wall time whatever zone the device is set to: 03.02.2026 23:30 UTC becomes
// "04.02.2026, 00:30".
QString saleDetailTimestamp(const QDateTime &instant)
{
    return instant.toTimeZone(QTimeZone("Europe/Berlin")).toString(u"dd.MM.yyyy, HH:mm"_s);
}

/** A value at the trailing edge, wrapped, as the other cards show values. */
QLabel *saleDetailValue(const QString &text, QWidget *parent)
{
    QLabel *label = CardContent::textLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Name, unit price and total come from the stored line; nothing is multiplied here. The names take
// the stretch, which pushes the total to the trailing edge.
QWidget *saleDetailLineRow(const ShopSaleLineRecord &line, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(CardContent::textLabel(line.productNameSnapshot, row));
    names->addWidget(CardContent::textLabel(
        QString::number(line.quantity) + u" × "_s + Money::format(line.unitPriceCents), row, true));
    layout->addLayout(names, 1);
    QLabel *total = CardContent::textLabel(Money::format(line.lineTotalCents), row);
    total->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(total);
    return row;
}

} // namespace

ShopSaleDetailView::ShopSaleDetailView(ShopSalesPort &port, const QUuid &saleID, QWidget *parent)
    : QWidget(parent)
    , m_model(new ShopSaleDetailModel(port, saleID, this))
    , m_area(new QScrollArea(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
    connect(m_model, &ShopSaleDetailModel::changed, this, &ShopSaleDetailView::rebuild);
    rebuild();
}

void ShopSaleDetailView::reload()
{
    m_model->reload();
}

void ShopSaleDetailView::askVoid()
{
    // Asked again here because the method is public and can be called without the button being on
    // the page.
    if (m_model->voidOffer() != ShopSaleDetailModel::VoidOffer::Button)
        return;
    auto *dialog = new ShopVoidDialog(this);
    const QUuid saleID = m_model->saleID();
    // The id is copied when the dialog is created and compared on confirmation, so a reason typed
    // for one sale is not booked on another. performVoid() runs only after that comparison holds.
    connect(dialog, &ShopVoidDialog::confirmed, this, [this, saleID](const QString &note) {
        if (saleID == m_model->saleID() && !m_model->performVoid(note))
            showError();
    });
    dialog->open();
}

void ShopSaleDetailView::showError()
{
    // The flag keeps a second failure from stacking another notice on an open one; the notice's
    // callback clears it.
    if (!m_model->errorMessage() || m_errorShown)
        return;
    m_errorShown = true;
    MessageBox::notice(this, u"Nicht gespeichert"_s, *m_model->errorMessage(), [this] {
        m_errorShown = false;
        m_model->dismissError();
    });
}

void ShopSaleDetailView::rebuild()
{
    // The area drops the previous page when it takes the new one.
    QVBoxLayout *sections = FormPage::install(*m_area);
    // Has to follow install(), because only then is the area's widget the new page that becomes
    // parent of the sections.
    QWidget *page = m_area->widget();

    const ShopSaleDetailModel &model = *m_model;
    // Error and sale can stand together: a failed reload keeps the sale shown before, and the
    // notice goes above it.
    if (model.loadError()) {
        auto *notice = new InlineNotice(InlineNotice::Kind::Danger, page);
        notice->setText(*model.loadError());
        sections->addWidget(notice);
    }
    if (model.showsNotFound()) {
        auto *section = new FormSection({}, page);
        section->addRow(CardContent::textLabel(u"Verkauf nicht gefunden."_s, section, true));
        sections->addWidget(section);
    }
    if (const auto &detail = model.detail()) {
        const ShopSaleRecord &sale = detail->sale;
        auto *status = new FormSection({}, page);
        auto *badgeCell = new QWidget(status);
        auto *badgeRow = new QHBoxLayout(badgeCell);
        badgeRow->setContentsMargins(0, 0, 0, 0);
        badgeRow->addStretch(1);
        badgeRow->addWidget(new StatusBadge(detail->statusText, detail->statusSymbol, detail->statusTone, badgeCell));
        status->addRow(u"Status"_s, badgeCell);
        status->addRow(u"Datum"_s, saleDetailValue(detail->dateTimeText, status));
        // The storno rows depend on the stored time, not on the status; a storno without a note
        // shows a dash.
        if (sale.voidedAt) {
            status->addRow(u"Storniert am"_s, saleDetailValue(saleDetailTimestamp(*sale.voidedAt), status));
            status->addRow(u"Grund"_s, saleDetailValue(sale.voidNote.value_or(u"–"_s), status));
        }
        sections->addWidget(status);

        auto *lines = new FormSection(u"Positionen"_s, page);
        if (const QString hint = model.arrivalHint(); !hint.isEmpty()) {
            auto *notice = new InlineNotice(InlineNotice::Kind::Warning, lines);
            notice->setText(hint);
            lines->addRow(notice);
        }
        for (const ShopSaleLineRecord &line : detail->lines)
            lines->addRow(saleDetailLineRow(line, lines));
        // This is the total stored with the sale, not the sum of the rows above. With 2 of 3 lines
        // here, the rows can add up to less.
        QLabel *total = saleDetailValue(Money::format(sale.totalCents), lines);
        QFont headline = total->font();
        headline.setBold(true);
        total->setFont(headline);
        lines->addRow(u"Gesamt"_s, total);
        sections->addWidget(lines);

        auto *facts = new FormSection({}, page);
        facts->addRow(u"Zahlungsart"_s, saleDetailValue(sale.paymentMethod.germanLabel(), facts));
        facts->addRow(u"Kunde"_s, saleDetailValue(model.clientName().value_or(u"–"_s), facts));
        // The client row is always there, with a dash when no name is known. The visit row appears
        // only for a sale that has a visit, and its dash means that the label is missing.
        if (sale.visitID)
            facts->addRow(u"Besuch"_s, saleDetailValue(model.visitLabel().value_or(u"–"_s), facts));
        if (sale.note)
            facts->addRow(u"Notiz"_s, CardContent::selectableLabel(*sale.note, facts));
        sections->addWidget(facts);

        auto *storno = new FormSection({}, page);
        // Either the button or a hint is shown. An offer with an empty text, such as Nothing,
        // leaves the section with its footer alone.
        const auto offer = model.voidOffer();
        if (offer == ShopSaleDetailModel::VoidOffer::Button) {
            auto *button = new QPushButton(u"Stornieren …"_s, storno);
            button->setObjectName(u"voidButton"_s);
            connect(button, &QPushButton::clicked, this, &ShopSaleDetailView::askVoid);
            storno->addRow(button);
        } else if (const QString text = ShopSaleDetailModel::voidOfferText(offer); !text.isEmpty()) {
            QLabel *hint = CardContent::textLabel(text, storno, true);
            hint->setWordWrap(true);
            storno->addRow(hint);
        }
        storno->addFooter(ShopSaleDetailModel::footerText());
        sections->addWidget(storno);
    }
    // The stretch takes the spare height, so a short page stays at the top.
    sections->addStretch(1);
    Q_EMIT titleChanged(model.title());
}

#include "moc_ShopSaleDetailView.cpp"
