/*
 * Shows a product's stock movements in a scrolling, window-modal sheet. The constructor builds the
 * fixed labels and an empty list, then triggers the first read. From then on each changed() of the
 * model runs showModel(), which rewrites the labels and rebuilds all movement rows. Show and hide
 * events tell the model whether the sheet is visible.
 */
#include "features/shop/stock/ShopHistorySheet.h"

#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/SheetFrame.h"
#include "features/shop/stock/ShopHistoryModel.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Plain text keeps product names and notes literal, so characters that look like markup appear as
// typed.
QLabel *shopHistoryLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Takes a function of the base palette instead of a fixed colour, so the tone can depend on
// whether that palette is dark.
void shopHistoryColor(QLabel *label, const PaletteTint::Color &color)
{
    PaletteTint::set(label, QPalette::WindowText, color);
}

QColor shopHistorySecondary(const QPalette &base)
{
    return SystemColor::secondary(base);
}

} // namespace

ShopHistorySheet::ShopHistorySheet(ShopStore &store, const QUuid &productID, QWidget *parent)
    : QDialog(parent), m_model(new ShopHistoryModel(store, productID, this))
{
    setWindowTitle(u"Verlauf"_s);
    setWindowModality(Qt::WindowModal);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);

    auto *summary = new FormSection(QString(), content);
    m_product = shopHistoryLabel(QString(), summary);
    m_stock = shopHistoryLabel(QString(), summary);
    summary->addRow(u"Produkt"_s, m_product);
    summary->addRow(u"Bestand dieses Geräts"_s, m_stock);
    m_loadError = shopHistoryLabel(QString(), summary);
    m_loadError->setWordWrap(true);
    shopHistoryColor(m_loadError, [](const QPalette &base) {
        return SystemColor::color(SystemColor::Red, SystemColor::isDark(base));
    });
    summary->addRow(m_loadError);
    column->addWidget(summary);

    auto *movements = new FormSection(u"Bewegungen"_s, content);
    auto *list = new QWidget(movements);
    m_movements = new QVBoxLayout(list);
    m_movements->setContentsMargins({});
    movements->addRow(list);
    column->addWidget(movements);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is created without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(content);
    auto *buttons = new QDialogButtonBox(this);
    m_done = buttons->addButton(u"Fertig"_s, QDialogButtonBox::AcceptRole);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    crmSheetFrame(this);

    // reload() emits changed() before it returns, so the connection has to exist first or the
    // labels would stay blank until the next read.
    connect(m_model, &ShopHistoryModel::changed, this, &ShopHistorySheet::showModel);
    m_model->reload();
}

void ShopHistorySheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_model->setShown(true);
}

void ShopHistorySheet::hideEvent(QHideEvent *event)
{
    // The model learns of the hiding first, whichever way the sheet was closed.
    m_model->setShown(false);
    QDialog::hideEvent(event);
}

void ShopHistorySheet::showModel()
{
    m_product->setText(m_model->productText());
    // A stock of 0 is a value and shows as "0"; the dash stands only for an absent sum.
    m_stock->setText(m_model->stock() ? QString::number(*m_model->stock()) : u"–"_s);
    m_loadError->setVisible(m_model->loadError().has_value());
    m_loadError->setText(u"⚠ "_s + m_model->loadError().value_or(QString()));

    // Deleting a row also deletes the labels inside it and takes it out of the layout. The list is
    // cleared right after, because its pointers are now dangling.
    qDeleteAll(m_rows);
    m_rows.clear();
    const QList<ShopHistoryModel::Row> rows = m_model->rows();
    QWidget *list = m_movements->parentWidget();
    if (rows.isEmpty()) {
        QLabel *empty = shopHistoryLabel(u"Noch keine Bewegungen."_s, list);
        shopHistoryColor(empty, shopHistorySecondary);
        m_movements->addWidget(empty);
        // The placeholder is kept among the rows, so the next pass removes it like any other line.
        m_rows.append(empty);
        return;
    }
    const QFont caption = TextStyle::font(font(), TextStyle::Caption);
    for (const ShopHistoryModel::Row &row : rows) {
        auto *line = new QWidget(list);
        // Gives each line a name that can be looked up: the movement's id in upper case, without
        // braces, after "movement-".
        line->setObjectName(u"movement-"_s + row.id.toString(QUuid::WithoutBraces).toUpper());
        auto *across = new QHBoxLayout(line);
        across->setContentsMargins(0, 2, 0, 2);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(shopHistoryLabel(row.reason, line));
        QLabel *detail = shopHistoryLabel(row.detail, line);
        detail->setFont(caption);
        shopHistoryColor(detail, shopHistorySecondary);
        texts->addWidget(detail);
        across->addLayout(texts);
        across->addStretch(1);
        QLabel *quantity = shopHistoryLabel(row.quantity, line);
        // Only a quantity below zero is red: -2 is red, while +3 and also 0 are green.
        const SystemColor::Name tone = row.isNegative ? SystemColor::Red : SystemColor::Green;
        shopHistoryColor(quantity, [tone](const QPalette &base) { return SystemColor::color(tone, SystemColor::isDark(base)); });
        across->addWidget(quantity, 0, Qt::AlignTop);
        m_movements->addWidget(line);
        // Only the outer line is recorded, since it owns its labels; recording those as well would
        // delete them twice.
        m_rows.append(line);
    }
}

#include "moc_ShopHistorySheet.cpp"
