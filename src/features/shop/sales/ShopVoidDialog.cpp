/*
 * Asks for confirmation of a storno and hands the typed reason to whoever listens to confirmed().
 * The dialog deletes itself on closing, so callers must not keep its pointer past that.
 */
#include "features/shop/sales/ShopVoidDialog.h"

#include "features/shop/sales/ShopSaleDetailModel.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ShopVoidDialog::ShopVoidDialog(QWidget *parent)
    : QDialog(parent)
    , m_reason(new QLineEdit(this))
{
    setWindowTitle(ShopSaleDetailModel::confirmTitle());
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(ShopSaleDetailModel::confirmTitle(), this);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *message = new QLabel(ShopSaleDetailModel::confirmText(), this);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    m_reason->setPlaceholderText(u"Grund (optional)"_s);
    auto *buttons = new QDialogButtonBox(this);
    // A button with the destructive role triggers neither accepted() nor rejected() of the box, so
    // its click is connected directly below.
    m_void = buttons->addButton(u"Stornieren"_s, QDialogButtonBox::DestructiveRole);
    m_cancel = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    // Return in the reason field presses the default button. Without autoDefault, the storno
    // button doesn't take over that role when it gets the focus.
    m_cancel->setDefault(true);
    m_void->setAutoDefault(false);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(m_reason);
    layout->addWidget(buttons);
    connect(m_void, &QPushButton::clicked, this, [this] {
        // The note is copied before accept() closes the dialog. Deletion is deferred to the event
        // loop, so emitting afterwards still works, and listeners run with the dialog already
        // hidden.
        const QString note = m_reason->text();
        accept();
        Q_EMIT confirmed(note);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_reason->clear();
        reject();
    });
    setMinimumWidth(380);
}

#include "moc_ShopVoidDialog.cpp"
