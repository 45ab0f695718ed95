/*
 * Looks up the open action at click time rather than at construction, so a later change of parent
 * or environment counts; without an action the click does nothing.
 */
#include "features/shared/navigation/OpenInNewWindowButton.h"

#include "features/shared/navigation/NavigationEnvironment.h"

using namespace Qt::StringLiterals;

OpenInNewWindowButton::OpenInNewWindowButton(const DetailRoute &route, QWidget *parent)
    : QPushButton(u"In neuem Fenster öffnen"_s, parent), m_route(route)
{
    connect(this, &QPushButton::clicked, this, [this] {
        if (const auto open = NavigationEnvironment::of(this).openWindow)
            open(m_route);
    });
}

#include "moc_OpenInNewWindowButton.cpp"
