#pragma once

#include "domain/tags/TagColor.h"

#include <QtWidgets/QAbstractButton>

/** One colour of the colour picker: a filled circle, ringed in the text colour when chosen. */
class ColorSwatchButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ColorSwatchButton(const TagColor &color, QWidget *parent = nullptr);

    const TagColor &color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    /** Also tells screen readers which colour is chosen. */
    void setSelected(bool selected);

    static constexpr int diameter = 18;
    static constexpr int inset = 2;
    static constexpr int ringWidth = 2;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TagColor m_color;
    bool m_selected = false;
};
