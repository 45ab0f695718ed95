/*
 * Applies the stored text-input options at construction and again on each changed signal; the
 * lambda holds defaults by reference, and the connection ends when either object is destroyed.
 */
#include "features/shared/text/NoteEditor.h"

#include "platform/UserDefaults.h"

NoteEditor::NoteEditor(const QString &title, const QString &prompt, int lines,
                       UserDefaults &defaults, QWidget *parent)
    : NoteTextView(prompt, lines, parent)
{
    setAccessibleName(title);
    setOptions(TextInputOptions::stored(defaults));
    connect(&defaults, &UserDefaults::changed, this,
            [this, &defaults] { setOptions(TextInputOptions::stored(defaults)); });
}

#include "moc_NoteEditor.cpp"
