/*
 * A button that names a section and leads back to it on a click. The click handler looks up the
 * list state and the navigation from the chip and passes them to returnTo(), which is static and
 * so works without a chip.
 */
#include "features/lists/ReturnChip.h"

#include "features/lists/ListStateStore.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"

using namespace Qt::StringLiterals;

ReturnChip::ReturnChip(SidebarSection section, QWidget *parent)
    : QToolButton(parent)
    , m_section(section)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(SymbolIcon::icon(u"chevron.left"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSection(section);
    connect(this, &QToolButton::clicked, this, [this] {
        // Looked up at the click, together with the current m_section, so a later setSection()
        // decides where it leads.
        const NavigationEnvironment::Values environment = NavigationEnvironment::of(this);
        returnTo(m_section, environment.listState, environment.mainNavigation);
    });
}

void ReturnChip::setSection(SidebarSection section)
{
    m_section = section;
    setText(u"Zurück zu: "_s + section.title());
}

void ReturnChip::returnTo(SidebarSection section, ListStateStore *listState, MainNavigation *navigation)
{
    // Cleared before the navigation switches sections.
    if (listState && listState->returnSection())
        listState->setReturnSection(std::nullopt);
    if (navigation)
        navigation->selectSection(section, false);
}

#include "moc_ReturnChip.cpp"
