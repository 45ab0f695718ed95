/*
 * Writes a red chosen for a light or dark palette into the button's own palette, leaving the
 * Disabled group as it was.
 */
#include "features/shared/widgets/DestructiveButton.h"

#include "features/shared/brand/SystemColor.h"

#include <QtWidgets/QAbstractButton>

void DestructiveButton::mark(QAbstractButton *button)
{
    QPalette palette = button->palette();
    const QColor red = SystemColor::color(SystemColor::Red, SystemColor::isDark(palette));
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, red);
    button->setPalette(palette);
}
