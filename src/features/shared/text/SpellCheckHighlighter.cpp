/*
 * Asks the shared SpellChecker about each text block and underlines the ranges it returns.
 */
#include "features/shared/text/SpellCheckHighlighter.h"

SpellCheckHighlighter::SpellCheckHighlighter(QTextDocument *document,
                                             std::shared_ptr<SpellChecker> checker)
    : QSyntaxHighlighter(document)
    , m_checker(std::move(checker))
{
}

void SpellCheckHighlighter::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Runs highlightBlock again for the whole document. When switched off, it returns before
    // setting formats, which clears the underlines already drawn.
    rehighlight();
}

void SpellCheckHighlighter::highlightBlock(const QString &text)
{
    // The checker is null when no dictionary is installed; the text then stays without underlines.
    if (!m_enabled || !m_checker)
        return;
    QTextCharFormat misspelled;
    misspelled.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelled.setUnderlineColor(Qt::red);
    for (const TextRange &word : m_checker->misspelledWords(text))
        setFormat(int(word.start), int(word.length), misspelled);
}

#include "moc_SpellCheckHighlighter.cpp"
