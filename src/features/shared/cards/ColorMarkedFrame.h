#pragma once

#include "features/shared/cards/ColorMarking.h"

#include <QtWidgets/QWidget>

/**
 * Holds one content widget and paints a colour marking behind it, for content that is a widget
 * of its own such as a card header. Rows and cells of item views paint ColorMarking directly.
 */
class ColorMarkedFrame : public QWidget
{
    Q_OBJECT

public:
    /** Takes ownership of content. */
    explicit ColorMarkedFrame(QWidget *content, QWidget *parent = nullptr);

    const ColorMarking &marking() const { return m_marking; }
    /** Announces the colour as "Farbe …" and leaves room for marking that reaches beyond. */
    void setMarking(const ColorMarking &marking);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
    ColorMarking m_marking;
};
