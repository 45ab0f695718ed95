#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtWidgets/QWidget>

class QLabel;
class SymbolLabel;

/** One line of status text after a symbol in the tone's colour; the text wraps as needed. */
class StatusLine : public QWidget
{
    Q_OBJECT

public:
    StatusLine(const QString &text, const QString &symbolName, StatusTone tone,
               QWidget *parent = nullptr);

    void setStatus(const QString &text, const QString &symbolName, StatusTone tone);

    QString text() const;
    QString symbolName() const;
    StatusTone tone() const { return m_tone; }
    QColor symbolColor() const;
    /** Red for a problem; the primary text colour for every other tone. */
    QColor textColor() const;

private:
    SymbolLabel *m_symbol;
    QLabel *m_text;
    StatusTone m_tone = StatusTone::Neutral;
};
