/*
 * Keeps two heights in step: the editor is fixed to the lines its text takes within the bounds,
 * while the field's own minimum height always has room for the most lines. Every text change,
 * typed or set, runs through fitHeight() before textChanged() is passed on, so a listener finds
 * the new size in place. The text lives in the editor alone.
 */
#include "features/shared/cards/NamedMultilineField.h"

#include <QtGui/QTextBlock>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// Bounds that make no sense are raised: 0 and -1 become 1 and 1, 5 and 3 become 5 and 5. The
// maximum is worked out from m_minimumLines, so that member must stay declared first.
NamedMultilineField::NamedMultilineField(const QString &title, const QString &prompt,
                                         int minimumLines, int maximumLines,
                                         const QString &identifier, QWidget *parent)
    : QWidget(parent),
      m_title(new QLabel(title, this)),
      m_editor(new QPlainTextEdit(this)),
      m_minimumLines(std::max(1, minimumLines)),
      m_maximumLines(std::max(m_minimumLines, maximumLines))
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setBuddy(m_editor);
    // The identifier finds the field; the user hears its title.
    m_editor->setObjectName(identifier);
    m_editor->setAccessibleName(title);
    m_editor->setPlaceholderText(prompt);
    m_editor->setTabChangesFocus(true);
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Fixed in height, so that fitHeight() alone decides it and the layout never stretches the
    // editor.
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        Q_EMIT textChanged(m_editor->toPlainText());
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_title);
    layout->addWidget(m_editor);
    // Takes up the reserved room the editor does not use yet, which keeps the editor right under
    // its title.
    layout->addStretch(1);
    // Must come after the layout is installed, because fitHeight() asks layout() for its spacing.
    fitHeight();
}

QString NamedMultilineField::text() const
{
    return m_editor->toPlainText();
}

void NamedMultilineField::setText(const QString &text)
{
    // Setting an equal text would still move the cursor, drop the undo history and emit
    // textChanged(); an owner that writes back what it was just told would disturb the typing.
    if (m_editor->toPlainText() != text)
        m_editor->setPlainText(text);
}

int NamedMultilineField::shownLines() const
{
    // With bounds of 3 and 6, one line gives 3, four give 4 and nine give 6. std::clamp needs the
    // lower bound not to exceed the upper, which the constructor ensures.
    return std::clamp(textLines(), m_minimumLines, m_maximumLines);
}

int NamedMultilineField::textLines() const
{
    int lines = 0;
    // Counts lines as wrapped, not paragraphs: one wrapped to three lines and an empty one give 4.
    // A block not laid out yet reports no lines and counts as one.
    for (QTextBlock block = m_editor->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return lines;
}

void NamedMultilineField::fitHeight()
{
    const int margins = m_editor->contentsMargins().top() + m_editor->contentsMargins().bottom()
                        + 2 * static_cast<int>(m_editor->document()->documentMargin());
    const int line = m_editor->fontMetrics().lineSpacing();
    m_editor->setFixedHeight(shownLines() * line + margins);
    // Reckons with the most lines, not the shown ones, so the minimum stays the same as the text
    // grows. A layout may report a negative spacing, which counts as 0.
    setMinimumHeight(m_title->sizeHint().height() + std::max(0, layout()->spacing()) + m_maximumLines * line
                     + margins);
    // Up to the most lines every line is in view; a scroll bar would only cover the text.
    m_editor->setVerticalScrollBarPolicy(textLines() > m_maximumLines ? Qt::ScrollBarAsNeeded
                                                                      : Qt::ScrollBarAlwaysOff);
}

#include "moc_NamedMultilineField.cpp"
