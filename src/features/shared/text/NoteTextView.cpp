/*
 * Keeps a multi-line plain-text note field at a fixed height and wires it to spell checking. Edits
 * leave through noteTextChanged, while setOptions passes the spell-checking switch to the
 * highlighter. The highlighter and the context menu share one SpellChecker, so the menu offers
 * suggestions for the same words that are underlined.
 */
#include "features/shared/text/NoteTextView.h"

#include "features/shared/text/SpellCheckHighlighter.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int inset = 6;
constexpr int maxSuggestions = 6;

} // namespace

// A line count below one becomes one. The document is the highlighter's parent and deletes it, so
// the raw pointer is never deleted here.
NoteTextView::NoteTextView(const QString &prompt, int lines, QWidget *parent)
    : QTextEdit(parent)
    , m_lines(std::max(1, lines))
    , m_highlighter(new SpellCheckHighlighter(document(), SpellChecker::german()))
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setPlaceholderText(prompt);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(inset);
    connect(this, &QTextEdit::textChanged, this, [this] { Q_EMIT noteTextChanged(toPlainText()); });
    // m_options is still empty, which differs from any value, so this first call is not skipped
    // and the defaults are stored.
    setOptions({});
    applyHeight();
}

void NoteTextView::setNoteText(const QString &text)
{
    if (text == toPlainText())
        return;
    setPlainText(text);
}

void NoteTextView::setOptions(const TextInputOptions &options)
{
    if (options == m_options)
        return;
    m_options = options;
    m_highlighter->setEnabled(options.spellChecking);
}

void NoteTextView::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyHeight();
}

void NoteTextView::applyHeight()
{
    // With 3 lines of 17.5, a margin of 6 and a frame of 1, 52.5 + 12 is rounded up to 65, and the
    // frame makes it 67. Rounding down could cut the last line and bring up the scroll bar.
    const qreal lines = m_lines * QFontMetricsF(font()).lineSpacing();
    setFixedHeight(int(std::ceil(lines + 2 * document()->documentMargin())) + 2 * frameWidth());
}

void NoteTextView::contextMenuEvent(QContextMenuEvent *event)
{
    // Opened without waiting: a form rebuilt meanwhile takes the menu with it.
    QMenu *menu = createStandardContextMenu(event->pos());
    // Passing the flags keeps the menu a popup; setParent without them would turn it into an
    // embedded child widget.
    menu->setParent(this, menu->windowFlags());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addSuggestions(*menu, event->pos());
    menu->popup(event->globalPos());
}

void NoteTextView::addSuggestions(QMenu &menu, const QPoint &position)
{
    SpellChecker *checker = m_highlighter->checker();
    if (!checker || !m_highlighter->isEnabled())
        return;
    QTextCursor word = cursorForPosition(position);
    word.select(QTextCursor::WordUnderCursor);
    const QString text = word.selectedText();
    if (text.isEmpty() || checker->misspelledWords(text).isEmpty())
        return;

    // Inserting before this same action each time keeps the suggestions in dictionary order. In an
    // empty menu it is null, and insertAction then appends.
    QAction *first = menu.actions().value(0);
    const QStringList suggestions = checker->suggestions(text).mid(0, maxSuggestions);
    if (suggestions.isEmpty()) {
        QAction *none = new QAction(u"Keine Vorschläge"_s, &menu);
        none->setEnabled(false);
        menu.insertAction(first, none);
    }
    for (const QString &suggestion : suggestions) {
        // A single ampersand would mark a shortcut letter, so "R&B" becomes "R&&B" for display;
        // the text inserted later stays undoubled.
        QAction *replace = new QAction(QString(suggestion).replace(u'&', u"&&"_s), &menu);
        // The copied cursor keeps the word selected and follows edits to the document, so
        // insertText replaces that word even if the caret has moved.
        connect(replace, &QAction::triggered, this, [word, suggestion]() mutable {
            word.insertText(suggestion);
        });
        menu.insertAction(first, replace);
    }
    menu.insertSeparator(first);
}

#include "moc_NoteTextView.cpp"
