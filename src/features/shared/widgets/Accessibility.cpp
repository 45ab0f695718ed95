/*
 * Bridges widgets to Qt's accessibility layer: builds spoken names, sets names and descriptions,
 * and reports changes. announce and alert both go through accessibilitySend, which hands the event
 * either to the one process-wide listener or to QAccessible. That listener is the only shared
 * state, and listen swaps it.
 */
#include "features/shared/widgets/Accessibility.h"

#include "features/shared/widgets/PlainToolTip.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QWidget>

#include <utility>

using namespace Qt::StringLiterals;

// Joins both parts with a blank and leaves the ending to the other overload: "Tier" and "Bello"
// give "Tier Bello", then "Tier Bello öffnen".
QString Accessibility::openName(const QString &kind, const QString &record)
{
    return openName(kind + u' ' + record);
}

QString Accessibility::openName(const QString &record)
{
    return record + u" öffnen"_s;
}

void Accessibility::nameByTitle(QWidget &field, const QString &title)
{
    // Proxies can be chained, so the loop runs on to the widget that really receives the focus.
    QWidget *control = &field;
    while (control->focusProxy())
        control = control->focusProxy();
    if (control == &field && !(field.focusPolicy() & Qt::TabFocus)) {
        // A row of its own widgets: only a single control there is the titled one.
        QList<QWidget *> controls;
        // The search covers all descendants. A child with a focus proxy is skipped, as it only
        // passes the focus on and would count beside its target.
        for (QWidget *child : field.findChildren<QWidget *>())
            if ((child->focusPolicy() & Qt::TabFocus) && !child->focusProxy())
                controls.append(child);
        if (controls.size() != 1)
            return;
        control = controls.first();
    }
    // A field that takes the focus itself is left alone, and a name set earlier wins over the
    // title.
    if (control != &field && control->accessibleName().isEmpty())
        control->setAccessibleName(title);
}

void Accessibility::setToolTip(QWidget &widget, const QString &plain)
{
    widget.setToolTip(PlainToolTip::html(plain));
    // Without its own description the widget hands its tool tip on as it is, markup and all.
    widget.setAccessibleDescription(plain);
}

namespace {

Accessibility::Listener &accessibilityListener()
{
    static Accessibility::Listener listener;
    return listener;
}

void accessibilitySend(QWidget &widget, QAccessible::Event type)
{
    // With a listener set, nothing reaches QAccessible.
    if (const Accessibility::Listener &listener = accessibilityListener()) {
        listener(widget, type);
        return;
    }
    QAccessibleEvent event(&widget, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void Accessibility::announce(QWidget &widget)
{
    accessibilitySend(widget, QAccessible::NameChanged);
}

void Accessibility::alert(QWidget &widget)
{
    accessibilitySend(widget, QAccessible::Alert);
}

Accessibility::Listener Accessibility::listen(Listener listener)
{
    // Returns the listener that was set before, so a caller can pass it back later and restore it.
    return std::exchange(accessibilityListener(), std::move(listener));
}

void Accessibility::nameView(QAbstractItemView &view, const QString &name)
{
    view.setAccessibleName(name);
    view.viewport()->setAccessibleName(name);
}
