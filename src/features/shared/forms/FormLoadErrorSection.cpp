/*
 * Shows a load failure as a red symbol beside wrapped text and hides itself while there is no
 * message. setMessage() records the text and a flag, and applyVisibility() acts on the flag once
 * the section has a parent. layOut() builds a page around the section in which either the error or
 * the editor starts out visible.
 */
#include "features/shared/forms/FormLoadErrorSection.h"

#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

FormLoadErrorSection::FormLoadErrorSection(QWidget *parent)
    : FormSection({}, parent), m_message(new QLabel)
{
    const QColor red = SystemColor::color(SystemColor::Red);
    auto *symbol = new SymbolLabel(u"exclamationmark.triangle"_s);
    symbol->setColor(red);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, red);
    m_message->setPalette(palette);

    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(m_message, 1);
    addRow(row);
    applyVisibility();
}

FormLoadErrorSection::Page FormLoadErrorSection::layOut(QWidget *page, const std::optional<QString> &message)
{
    auto *layout = new QVBoxLayout(page);
    auto *loadError = new FormLoadErrorSection(page);
    loadError->setMessage(message);
    layout->addWidget(loadError);
    auto *editor = new QWidget(page);
    // Decided once, from the message given here. A later setMessage() on the section does not
    // touch the editor.
    editor->setVisible(!message);
    auto *sections = new QVBoxLayout(editor);
    sections->setContentsMargins({});
    layout->addWidget(editor);
    layout->addStretch(1);
    return {loadError, editor, sections};
}

void FormLoadErrorSection::setMessage(const std::optional<QString> &message)
{
    m_message->setText(message.value_or(QString()));
    // Kept apart from the text because an empty message still counts as one: the label alone could
    // not tell it from no message.
    m_hasMessage = message.has_value();
    applyVisibility();
}

QString FormLoadErrorSection::message() const
{
    return m_message->text();
}

void FormLoadErrorSection::changeEvent(QEvent *event)
{
    FormSection::changeEvent(event);
    // A section built without a parent has skipped applyVisibility() so far, so its flag first
    // takes effect here.
    if (event->type() == QEvent::ParentChange)
        applyVisibility();
}

void FormLoadErrorSection::applyVisibility()
{
    // Showing a section without a parent would open it as a window of its own.
    if (parentWidget())
        setVisible(m_hasMessage);
}

#include "moc_FormLoadErrorSection.cpp"
