/*
 * Puts a label and a line edit in one row and reports only what the user types. setText() leads to
 * no textEdited signal, because QLineEdit::textEdited stays silent when the text is changed by
 * code.
 */
#include "features/shared/forms/LabeledTextField.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

LabeledTextField::LabeledTextField(const QString &title, const QString &prompt, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_field(new QLineEdit(this))
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setBuddy(m_field);
    m_field->setPlaceholderText(prompt);
    m_field->setAccessibleName(title);
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    connect(m_field, &QLineEdit::textEdited, this, &LabeledTextField::textEdited);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_title);
    layout->addWidget(m_field, 1);
}

QString LabeledTextField::text() const
{
    return m_field->text();
}

void LabeledTextField::setText(const QString &text)
{
    // Setting an equal text would still move the cursor to the end and clear the undo history.
    if (m_field->text() != text)
        m_field->setText(text);
}

#include "moc_LabeledTextField.cpp"
