/*
 * Turns optional cents into the shown text, the accessible text and the painted content of a table
 * cell. Zero cents is a known amount; only an absent value counts as unknown.
 */
#include "features/visits/MoneyCell.h"

#include "domain/values/Money.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

using namespace Qt::StringLiterals;

QString MoneyCell::text() const
{
    return m_cents ? Money::format(*m_cents) : u"–"_s;
}

QString MoneyCell::accessibleText() const
{
    return m_cents ? Money::format(*m_cents) : u"unbekannt"_s;
}

QString MoneyCell::shownText(const QFont &font, int width) const
{
    // Cutting at the start keeps the cents and the euro sign readable in a narrow column.
    return QFontMetrics(font).elidedText(text(), Qt::ElideLeft, width);
}

void MoneyCell::paint(QPainter &painter, const QRect &rect, const QFont &font, const QColor &primary,
                      const QColor &secondary, Qt::LayoutDirection direction) const
{
    paint(painter, rect, shownText(font, rect.width()), font, primary, secondary, direction);
}

void MoneyCell::paint(QPainter &painter, const QRect &rect, const QString &shown, const QFont &font,
                      const QColor &primary, const QColor &secondary,
                      Qt::LayoutDirection direction) const
{
    // The painter is the caller's, so its font and pen are put back after drawing.
    painter.save();
    painter.setFont(font);
    painter.setPen(isKnown() ? primary : secondary);
    painter.drawText(rect,
                     int(QStyle::visualAlignment(direction, Qt::AlignTrailing | Qt::AlignVCenter))
                         | Qt::TextSingleLine,
                     shown);
    painter.restore();
}
