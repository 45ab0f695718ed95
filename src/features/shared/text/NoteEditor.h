#pragma once

#include "features/shared/text/NoteTextView.h"

class UserDefaults;

/**
 * The editor of a free text (notes, behaviour, custom sections, remarks). Its spell checking
 * follows the stored text-input switches, also while it is open. The title is what assistive
 * technology reads; a visible label is the caller's.
 */
class NoteEditor : public NoteTextView
{
    Q_OBJECT

public:
    NoteEditor(const QString &title, const QString &prompt, int lines, UserDefaults &defaults,
               QWidget *parent = nullptr);
};
