#pragma once

#include <QtCore/QString>
#include <QtGui/QAccessible>

#include <functional>

class QAbstractItemView;
class QWidget;

/**
 * What a screen reader hears of a widget, kept in one place: names for rows and icon buttons,
 * tool tips without markup, and texts that appear on their own announced.
 */
class Accessibility
{
public:
    Accessibility() = delete;

    /** The name of a row or button that opens a record, as "Tier Bello öffnen". */
    static QString openName(const QString &kind, const QString &record);
    static QString openName(const QString &record);
    /**
     * Names the control inside `field` after the title beside it, where the title as its
     * buddy cannot: a field passing its focus on to an inner control, or holding only one.
     */
    static void nameByTitle(QWidget &field, const QString &title);
    /** A tool tip for `plain`; the screen reader gets the text without the tool tip's markup. */
    static void setToolTip(QWidget &widget, const QString &plain);
    /**
     * Says that the text of `widget` (a count, a progress, a result) changed; a screen reader
     * reads it out though the focus is elsewhere.
     */
    static void announce(QWidget &widget);
    /** Reads a warning that just appeared out at once, as an alert. */
    static void alert(QWidget &widget);
    /** Names an item view, and its viewport so that it is no tab stop without a name. */
    static void nameView(QAbstractItemView &view, const QString &name);

    /** Where announcements go: to the screen reader, or to a test that listens. */
    using Listener = std::function<void(QWidget &widget, QAccessible::Event event)>;
    /** Sends announcements to `listener` instead, none to restore; the listener before. */
    static Listener listen(Listener listener);
};
