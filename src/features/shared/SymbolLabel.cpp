/*
 * Shows a named symbol as a pixmap in one colour, as tall as a line of text. Each setter stores
 * its value and renders from scratch, and so does a change of font or palette.
 */
#include "features/shared/SymbolLabel.h"

#include "features/shared/SharedSymbol.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

SymbolLabel::SymbolLabel(QWidget *parent) : QLabel(parent)
{
    setAccessibleName(QString());
}

SymbolLabel::SymbolLabel(const QString &symbolName, QWidget *parent) : SymbolLabel(parent)
{
    setSymbol(symbolName);
}

void SymbolLabel::setSymbol(const QString &symbolName)
{
    m_symbolName = symbolName;
    render();
}

void SymbolLabel::setColor(const QColor &color)
{
    m_color = color;
    render();
}

void SymbolLabel::setPointSize(qreal pointSize)
{
    m_pointSize = pointSize;
    render();
}

void SymbolLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Size and colour are fixed in the pixmap, so it has to be drawn again when either source
    // changes.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        render();
}

void SymbolLabel::render()
{
    const QIcon icon = sharedSymbol(m_symbolName);
    // Clearing also removes the symbol shown before.
    if (icon.isNull()) {
        clear();
        return;
    }
    QFont sized = font();
    if (m_pointSize > 0)
        sized.setPointSizeF(m_pointSize);
    const int side = QFontMetrics(sized).height();
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = icon.pixmap(QSize(side, side), ratio);
    // Symbols are single-colour shapes: paint the colour through their outline.
    QPainter painter(&pixmap);
    // SourceIn keeps the pixmap's alpha and replaces its colour, so transparent parts stay
    // transparent and soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), m_color.isValid() ? m_color : palette().color(foregroundRole()));
    painter.end();
    setPixmap(pixmap);
}
