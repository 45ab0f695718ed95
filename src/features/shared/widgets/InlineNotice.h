#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class SymbolLabel;

/**
 * A line of plain text after a symbol inside a form or sheet, wrapping as needed: a warning
 * (orange, "exclamationmark.triangle") for a failed save or read, a quiet information in the
 * secondary colour, a success (green, "checkmark.circle") or a danger ahead (red,
 * "exclamationmark.triangle"). Hidden while it has no text, unless it keeps room for one.
 */
class InlineNotice : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Warning, Information, Success, Danger };

    explicit InlineNotice(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString text() const;
    /** An empty text hides the line. */
    void setText(const QString &text);
    QString symbolName() const;
    /**
     * Keeps the height the longest of `texts` takes at the line's width, with or without a text
     * of its own, so that a line coming, going or changing moves nothing below it.
     */
    void reserveRoomFor(const QStringList &texts);
    /** In place of the kind's own symbol. */
    void setSymbolName(const QString &symbolName);
    QColor textColor() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();
    void applyVisibility();

    Kind m_kind;
    SymbolLabel *m_symbol;
    QLabel *m_text;
};
