#pragma once

#include <QtWidgets/QLabel>

/** The small dimmed text under a form section or a card section, plain and wrapping. */
class CaptionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CaptionLabel(const QString &text = {}, QWidget *parent = nullptr);
};
