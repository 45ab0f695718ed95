#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtWidgets/QWidget>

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
