#pragma once

#include <QtWidgets/QLineEdit>

class QShortcut;

/**
 * The search field of the lists and the shop: a one-line field with the prompt as placeholder.
 * Ctrl+F anywhere in its window puts the focus into it while it is visible. Esc empties a field
 * with text (as an edit, so the search follows) and leaves an empty one; Down and Return ask
 * for the results.
 */
class CRMSearchable : public QLineEdit
{
    Q_OBJECT

public:
    explicit CRMSearchable(const QString &prompt, QWidget *parent = nullptr);

    /** Changes the text without emitting textEdited; the cursor stays when nothing changes. */
    void setSearchText(const QString &text);
    /** Focus into the field with its text selected, as Ctrl+F does. */
    void focusSearch();

    QShortcut *findShortcut() const { return m_find; }

Q_SIGNALS:
    /** Down or Return: the user goes on to the results. */
    void resultsRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QShortcut *m_find;
};
