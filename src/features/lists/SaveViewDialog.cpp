/*
 * Builds a window-modal form around one name field and hands the typed name on by signal. Every
 * edit passes through isSavable to switch the save button, and the accept handler asks it again
 * before it emits saveRequested and closes. Cancelling closes the dialog without that signal.
 */
#include "features/lists/SaveViewDialog.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

SaveViewDialog::SaveViewDialog(QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
{
    setWindowTitle(u"Ansicht speichern"_s);
    setWindowModality(Qt::WindowModal);

    auto *title = new QLabel(u"Ansicht speichern"_s, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto *message = new QLabel(u"Speichert die aktuellen Filter dieser Liste auf diesem Gerät. "
                               u"„Dieser Monat“ bleibt relativ, ein eigener Zeitraum bleibt fest."_s,
                               this);
    message->setWordWrap(true);
    message->setMinimumWidth(320);

    m_name->setAccessibleName(u"Name"_s);
    m_name->setPlaceholderText(u"Name"_s);
    auto *form = new QFormLayout;
    form->addRow(u"Name"_s, m_name);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    m_save = buttons->addButton(u"Speichern"_s, QDialogButtonBox::AcceptRole);
    // Push buttons in a dialog are auto-default, so a focused cancel button would otherwise take
    // Return away from the save button.
    cancel->setAutoDefault(false);
    m_save->setDefault(true);
    // The field starts empty and textChanged has not fired yet, so the first state is set by hand.
    m_save->setEnabled(false);
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_save->setEnabled(isSavable(text)); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!isSavable(name()))
            return;
        // Emitted before accept(), so directly connected receivers run while the dialog is still
        // open.
        Q_EMIT saveRequested(name());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString SaveViewDialog::name() const
{
    return m_name->text();
}

bool SaveViewDialog::isSavable(const QString &name)
{
    // Only the test trims: "  " is refused, while " A " passes and is emitted with its spaces.
    return !name.trimmed().isEmpty();
}

#include "moc_SaveViewDialog.cpp"
