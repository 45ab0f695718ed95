#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

class QFont;
class QPainter;
class QRect;

/**
 * An optional amount of money in a table cell: the German amount, or "–" in the secondary
 * colour when it is unknown. An unknown amount is never shown as 0. The visit table and the
 * shop's tables draw it.
 */
class MoneyCell
{
public:
    explicit MoneyCell(std::optional<qint64> cents) : m_cents(cents) {}

    const std::optional<qint64> &cents() const { return m_cents; }
    bool isKnown() const { return m_cents.has_value(); }
    /** "45,50 €", "-3,00 €", or "–" when unknown. */
    QString text() const;
    /** The amount, or "unbekannt" when unknown. */
    QString accessibleText() const;
    /** The text cut at its start to fit `width`. */
    QString shownText(const QFont &font, int width) const;
    /** Aligned to the trailing edge of rect; a known amount in primary, else in secondary. */
    void paint(QPainter &painter, const QRect &rect, const QFont &font, const QColor &primary,
               const QColor &secondary, Qt::LayoutDirection direction = Qt::LeftToRight) const;
    /** The same with the text shownText() gave for rect's width. */
    void paint(QPainter &painter, const QRect &rect, const QString &shown, const QFont &font,
               const QColor &primary, const QColor &secondary,
               Qt::LayoutDirection direction = Qt::LeftToRight) const;

    friend bool operator==(const MoneyCell &, const MoneyCell &) = default;

private:
    std::optional<qint64> m_cents;
};
