/*
 * Shows a shortcut as a flat button whose text, icon and accessible name come from one title and
 * one symbol, and which Return and Enter press as well.
 */
#include "features/overview/OverviewShortcutButton.h"

#include "features/shared/brand/SymbolIcon.h"

#include <QtGui/QKeyEvent>

OverviewShortcutButton::OverviewShortcutButton(const QString &title, const QString &symbolName, QWidget *parent)
    : QToolButton(parent), m_symbolName(symbolName)
{
    setText(title);
    setIcon(SymbolIcon::icon(symbolName));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void OverviewShortcutButton::keyPressEvent(QKeyEvent *event)
{
    // Handled and swallowed here, so the base class cannot act on the same key again.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

#include "moc_OverviewShortcutButton.cpp"
