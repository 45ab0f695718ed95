/*
 * Lays out a symbol beside a wrapping label and colours both from one tone. setStatus hands
 * PaletteTint functions that compute the colours from a base palette. Text, symbol name and
 * colours are read back from the two child widgets, so the tone is the only status value stored
 * here.
 */
#include "features/shared/widgets/StatusLine.h"

#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SymbolLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

StatusLine::StatusLine(const QString &text, const QString &symbolName, StatusTone tone,
                       QWidget *parent)
    : QWidget(parent), m_symbol(new SymbolLabel(this)), m_text(new QLabel(this))
{
    // Markup in a status text is shown literally, not interpreted.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    setStatus(text, symbolName, tone);
}

void StatusLine::setStatus(const QString &text, const QString &symbolName, StatusTone tone)
{
    m_tone = tone;
    m_text->setText(text);
    m_symbol->setSymbol(symbolName);
    // A local copy, so that the function captures the symbol label itself and not this StatusLine.
    SymbolLabel *symbol = m_symbol;
    PaletteTint::follow(symbol, [symbol, tone](const QPalette &base) {
        symbol->setColor(statusToneColor(tone, base));
    });
    PaletteTint::set(m_text, QPalette::WindowText, [tone](const QPalette &base) {
        return tone == StatusTone::Problem ? statusToneColor(tone, base) : base.color(QPalette::WindowText);
    });
}

QString StatusLine::text() const
{
    return m_text->text();
}

QString StatusLine::symbolName() const
{
    return m_symbol->symbolName();
}

QColor StatusLine::symbolColor() const
{
    return m_symbol->color();
}

QColor StatusLine::textColor() const
{
    return m_text->palette().color(QPalette::WindowText);
}

#include "moc_StatusLine.cpp"
