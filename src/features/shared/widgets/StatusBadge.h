#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtWidgets/QWidget>

class QPainter;

/**
 * A small capsule with a one-line text and an optional symbol in the tone's colour. It always
 * keeps its natural size, so the text is never cut; screen readers read the text alone.
 */
class StatusBadge : public QWidget
{
    Q_OBJECT

public:
    /** symbolName: empty for a badge without symbol. */
    StatusBadge(const QString &text, const QString &symbolName, StatusTone tone,
                QWidget *parent = nullptr);

    void setStatus(const QString &text, const QString &symbolName, StatusTone tone);

    QString text() const { return m_text; }
    QString symbolName() const { return m_symbolName; }
    StatusTone tone() const { return m_tone; }

    /** 0.10 for Neutral, 0.12 for every other tone. */
    static qreal fillOpacity(StatusTone tone);
    static constexpr qreal outlineOpacity = 0.35;

    QColor fillColor() const;
    QColor outlineColor() const;

    /** The size of a badge without symbol for a body font, as list rows draw it. */
    static QSize sizeFor(const QString &text, const QFont &body);
    /**
     * Draws a badge without symbol into rect, as the widget draws itself, in a tone's colour
     * (statusToneColor) or another one, such as a selected row's text colour.
     */
    static void paint(QPainter &painter, const QRect &rect, const QString &text, StatusTone tone,
                      const QColor &color, const QFont &body);
    /** The badge text's font for a body font. */
    static QFont textFont(const QFont &body);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    QFont symbolFont() const;
    int symbolSide() const;

    QString m_text;
    QString m_symbolName;
    StatusTone m_tone = StatusTone::Neutral;
};
