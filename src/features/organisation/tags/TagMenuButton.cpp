/*
 * Joins a MenuButton to a LiveMenu whose entries come from the caller's source function, so the
 * button itself stores no tags; a revision change in the repository refreshes the menu.
 */
#include "features/organisation/tags/TagMenuButton.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/menus/LiveMenu.h"
#include "repositories/CRMRepository.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QShortcut>

TagMenuButton::TagMenuButton(const QString &title, const QString &symbolName,
                             CRMRepository &repository, Source source,
                             TagContextMenuItems::Perform perform, QWidget *parent)
    : MenuButton(new LiveMenu([source = std::move(source), perform = std::move(perform)] {
                     return TagContextMenuItems::entries(source(), perform);
                 }),
                 parent),
      m_menu(static_cast<LiveMenu *>(popupMenu()))
{
    // The window flags are passed along because setParent() with a parent alone resets them, and
    // the menu would become an embedded child instead of a popup.
    m_menu->setParent(this, m_menu->windowFlags());
    setText(title);
    setIcon(SymbolIcon::icon(symbolName));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFocusPolicy(Qt::StrongFocus);
    connect(&repository, &CRMRepository::revisionChanged, m_menu, &LiveMenu::refresh);
}

void TagMenuButton::openMenuAt(const QPoint &globalPos)
{
    // A menu that is already open stays where it is.
    if (!m_menu->isVisible())
        m_menu->popup(globalPos);
}

void TagMenuButton::openOnShiftF10(QWidget *area)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), area);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &TagMenuButton::openMenu);
}

void TagMenuButton::contextMenuEvent(QContextMenuEvent *event)
{
    // Only a mouse event has a meaningful pointer position; a keyboard request opens the menu the
    // way the button does.
    if (event->reason() == QContextMenuEvent::Mouse)
        openMenuAt(event->globalPos());
    else
        openMenu();
    event->accept();
}

#include "moc_TagMenuButton.cpp"
