/*
 * Derives a caption font from the label's own font and dims the text through a palette role.
 */
#include "features/shared/widgets/CaptionLabel.h"

#include "features/shared/brand/TextStyle.h"

CaptionLabel::CaptionLabel(const QString &text, QWidget *parent) : WrappingLabel(text, parent)
{
    setFont(TextStyle::font(font(), TextStyle::Caption));
    setForegroundRole(QPalette::PlaceholderText);
}

#include "moc_CaptionLabel.cpp"
