#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QPlainTextEdit;

/**
 * A titled text field that grows downwards with its text, between the fewest and the most
 * lines given; beyond that it scrolls. The room of the most lines is kept from the start, so
 * the field growing moves nothing below it.
 */
class NamedMultilineField : public QWidget
{
    Q_OBJECT

public:
    /** identifier: the accessibility identifier; the title when empty. */
    NamedMultilineField(const QString &title, const QString &prompt, int minimumLines,
                        int maximumLines, const QString &identifier = {},
                        QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    QString text() const;
    void setText(const QString &text);
    /** The lines the editor is sized for now. */
    int shownLines() const;

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    /** The lines the text takes now, whatever the bounds. */
    int textLines() const;
    void fitHeight();

    QLabel *m_title;
    QPlainTextEdit *m_editor;
    int m_minimumLines;
    int m_maximumLines;
};
