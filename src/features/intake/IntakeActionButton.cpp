/*
 * Builds a push button with an optional symbol and, when prominent, the brand's fill.
 */
#include "features/intake/IntakeActionButton.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"

#include <QtGui/QPalette>

IntakeActionButton::IntakeActionButton(const QString &title, const QString &systemImage, bool prominent,
                                       QWidget *parent)
    : QPushButton(title, parent), m_prominent(prominent)
{
    // Otherwise Enter could press the button inside a dialog.
    setAutoDefault(false);
    // The palette changes only further down, so a prominent button's icon is given its white here.
    if (!systemImage.isEmpty())
        setIcon(SymbolIcon::icon(systemImage, prominent ? QColor(Qt::white) : palette().color(QPalette::ButtonText)));
    if (prominent) {
        QPalette colors = palette();
        colors.setColor(QPalette::Button, Brand::prominentFill());
        colors.setColor(QPalette::ButtonText, Qt::white);
        setPalette(colors);
    }
}

#include "moc_IntakeActionButton.cpp"
