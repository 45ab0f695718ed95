/*
 * Attaches a helper object to a widget that recomputes its derived colours. Both entry points find
 * or create the helper, store a function and apply it at once; the event filter applies it again
 * later.
 */
#include "features/shared/brand/PaletteTint.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>

PaletteTint::PaletteTint(QWidget *widget) : QObject(widget), m_widget(widget)
{
    widget->installEventFilter(this);
}

PaletteTint &PaletteTint::of(QWidget *widget)
{
    // Only direct children count, so a tint belonging to a nested widget is not taken for this
    // one's.
    if (auto *tint = widget->findChild<PaletteTint *>(QString(), Qt::FindDirectChildrenOnly))
        return *tint;
    // The widget becomes the parent and deletes the tint with itself.
    return *new PaletteTint(widget);
}

void PaletteTint::set(QWidget *widget, QPalette::ColorRole role, Color color)
{
    PaletteTint &tint = of(widget);
    const auto same = std::find_if(tint.m_roles.begin(), tint.m_roles.end(),
                                   [role](const auto &entry) { return entry.first == role; });
    // A role is listed once; a second call replaces its colour function.
    if (same != tint.m_roles.end())
        same->second = std::move(color);
    else
        tint.m_roles.emplace_back(role, std::move(color));
    tint.apply();
}

void PaletteTint::follow(QWidget *widget, Apply apply)
{
    PaletteTint &tint = of(widget);
    tint.m_follower = std::move(apply);
    tint.apply();
}

bool PaletteTint::eventFilter(QObject *watched, QEvent *event)
{
    // A new parent means a new base palette.
    if (watched == m_widget
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
        apply();
    // The event is only observed and still reaches the widget.
    return false;
}

void PaletteTint::apply()
{
    // Setting the palette below sends the next PaletteChange.
    if (m_applying)
        return;
    m_applying = true;
    const QWidget *parent = m_widget->parentWidget();
    const QPalette base = parent ? parent->palette() : QApplication::palette(m_widget);
    if (!m_roles.empty()) {
        // Starting from the widget's own palette keeps the roles that are not tinted.
        QPalette tinted = m_widget->palette();
        for (const auto &[role, color] : m_roles)
            tinted.setColor(role, color(base));
        if (tinted != m_widget->palette())
            m_widget->setPalette(tinted);
    }
    // Runs while the guard is set, so a follower may change the widget's palette without starting
    // another round.
    if (m_follower)
        m_follower(base);
    m_applying = false;
}

#include "moc_PaletteTint.cpp"
