#pragma once

#include "features/shared/text/TextInputOptions.h"

#include <QtWidgets/QTextEdit>

#include <optional>

class SpellCheckHighlighter;

/**
 * A multi-line plain-text field for notes: shows its prompt while empty, is as high as its lines
 * from the start, so typing moves nothing below it (longer text scrolls inside), and underlines
 * misspelt words while spell checking is on, offering the dictionary's suggestions in its
 * context menu.
 */
class NoteTextView : public QTextEdit
{
    Q_OBJECT

public:
    NoteTextView(const QString &prompt, int lines, QWidget *parent = nullptr);

    QString noteText() const { return toPlainText(); }
    /** Replaces the content only when it differs, so caret and undo history survive an echo. */
    void setNoteText(const QString &text);

    std::optional<TextInputOptions> options() const { return m_options; }
    /** Applied only when a switch changed. */
    void setOptions(const TextInputOptions &options);

    SpellCheckHighlighter *highlighter() const { return m_highlighter; }

Q_SIGNALS:
    void noteTextChanged(const QString &text);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyHeight();
    /** The suggestions for the misspelt word at a point, put at the top of the menu. */
    void addSuggestions(QMenu &menu, const QPoint &position);

    int m_lines;
    std::optional<TextInputOptions> m_options;
    SpellCheckHighlighter *m_highlighter;
};
