/*
 * Shows a tinted symbol as the pixmap of a QLabel. The setters store their value and call
 * render(), which rebuilds the pixmap from the stored name, colour and point size. The pixmap is a
 * finished picture, so changeEvent() renders again when the font or palette changes.
 */
#include "features/shared/brand/SymbolLabel.h"

#include "features/shared/brand/SymbolIcon.h"

#include <QtCore/QEvent>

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
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        render();
}

void SymbolLabel::render()
{
    if (m_symbolName.isEmpty()) {
        clear();
        return;
    }
    const QIcon icon = m_color.isValid() ? SymbolIcon::icon(m_symbolName, m_color)
                                         : SymbolIcon::icon(m_symbolName);
    QFont sized = font();
    if (m_pointSize > 0)
        sized.setPointSizeF(m_pointSize);
    // The side is the font's line height, not its point size, so the symbol is as tall as a line
    // of text beside it.
    const int side = QFontMetrics(sized).height();
    const qreal ratio = devicePixelRatioF();
    setPixmap(icon.pixmap(QSize(side, side), ratio));
}

#include "moc_SymbolLabel.cpp"
