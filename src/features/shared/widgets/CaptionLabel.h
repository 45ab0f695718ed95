#pragma once

#include "features/shared/widgets/WrappingLabel.h"

/** The small dimmed text under a form section or a card section, plain and wrapping. */
class CaptionLabel : public WrappingLabel
{
    Q_OBJECT

public:
    explicit CaptionLabel(const QString &text = {}, QWidget *parent = nullptr);
};
