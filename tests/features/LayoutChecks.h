#pragma once

#include <QtCore/QStringList>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>

/**
 * What a picture of a screen shows about its layout: the scroll areas under a widget that
 * scroll sideways, each named by its innermost widgets that do not fit, widgets drawn over
 * each other and widgets given less height than they need.
 */
namespace LayoutChecks {

/** The innermost shown widgets under `content` whose minimum is wider than `width`. */
inline QStringList tooWide(const QWidget &content, int width)
{
    QStringList names;
    for (const QWidget *child : content.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden() || child->isWindow())
            continue;
        const int minimum = std::max(child->minimumSizeHint().width(), child->minimumWidth());
        if (minimum <= width)
            continue;
        const QStringList inner = tooWide(*child, width);
        names += inner.isEmpty() ? QStringList{QString::fromLatin1(child->metaObject()->className())
                                               + QLatin1Char(' ') + child->objectName() + QLatin1Char(' ')
                                               + QString::number(minimum)}
                                 : inner;
    }
    return names;
}

/** A shown widget as a failure names it: its class, its object name, and a label's text. */
inline QString describe(const QWidget &widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className()) + QLatin1Char(' ') + widget.objectName();
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        name += QLatin1Char(' ') + label->text().left(40);
    else if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        name += QLatin1Char(' ') + button->text().left(40);
    return name;
}

/** One line per pair of shown widgets right under `parent` that lie over each other; empty when none do. */
inline QStringList overlaps(const QWidget &parent)
{
    QList<const QWidget *> shown;
    for (const QWidget *child : parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow() && !child->geometry().isEmpty())
            shown.append(child);
    }
    QStringList found;
    for (qsizetype first = 0; first < shown.size(); ++first) {
        for (qsizetype second = first + 1; second < shown.size(); ++second) {
            if (shown[first]->geometry().intersects(shown[second]->geometry()))
                found.append(describe(*shown[first]) + QStringLiteral(" / ") + describe(*shown[second]));
        }
    }
    return found;
}

/**
 * One line per shown widget right under `parent` that got less height than it needs at its
 * width: its text would be cut, or it would be drawn over what follows. Empty when none did.
 */
inline QStringList squeezed(const QWidget &parent)
{
    QStringList found;
    for (const QWidget *child : parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child->isWindow())
            continue;
        // A minimum set on the widget counts instead of its hint, as layouts take it.
        const int needed = child->hasHeightForWidth() ? child->heightForWidth(child->width())
                           : child->minimumHeight() > 0 ? child->minimumHeight()
                                                        : child->minimumSizeHint().height();
        if (child->height() < needed)
            found.append(describe(*child) + QStringLiteral(" ") + QString::number(child->height())
                         + QStringLiteral(" < ") + QString::number(needed));
    }
    return found;
}

/**
 * One line per blank band taller than `most` between shown widgets right under `parent`, from
 * one's bottom to the next one's top down the widget: room left by a row that went or a stale
 * height. Empty when none is.
 */
inline QStringList gaps(const QWidget &parent, int most)
{
    QList<const QWidget *> shown;
    for (const QWidget *child : parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow() && !child->geometry().isEmpty())
            shown.append(child);
    }
    std::sort(shown.begin(), shown.end(),
              [](const QWidget *a, const QWidget *b) { return a->geometry().top() < b->geometry().top(); });
    QStringList found;
    for (qsizetype at = 1; at < shown.size(); ++at) {
        int bottom = shown.first()->geometry().bottom();
        const QWidget *above = shown.first();
        for (qsizetype before = 0; before < at; ++before) {
            if (shown[before]->geometry().bottom() > bottom)
                bottom = shown[before]->geometry().bottom(), above = shown[before];
        }
        const int blank = shown[at]->geometry().top() - bottom - 1;
        if (blank > most)
            found.append(describe(*above) + QStringLiteral(" / ") + describe(*shown[at]) + QStringLiteral(" ")
                         + QString::number(blank) + QStringLiteral(" px apart"));
    }
    return found;
}

/**
 * The faults of a scrolling page: its column shorter than it needs, and widgets drawn over each
 * other or squeezed, among the column's sections and inside each.
 */
inline QStringList pageFaults(const QScrollArea &page)
{
    QStringList found = squeezed(*page.viewport());
    const QWidget *column = page.widget();
    if (!column)
        return found;
    found += overlaps(*column) + squeezed(*column);
    for (const QWidget *section : column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (section->isVisible())
            found += overlaps(*section) + squeezed(*section);
    }
    return found;
}

/** One line per shown scroll area under `root` that scrolls sideways; empty when none does. */
inline QStringList sidewaysScrolling(const QWidget &root)
{
    QStringList found;
    for (const QScrollArea *area : root.findChildren<QScrollArea *>()) {
        const QWidget *content = area->widget();
        if (!area->isVisible() || !content)
            continue;
        const int room = area->viewport()->width();
        if (!area->horizontalScrollBar()->isVisible() && content->width() <= room)
            continue;
        found.append(QString::fromLatin1(content->metaObject()->className()) + QStringLiteral(" in ")
                     + QString::number(room) + QStringLiteral(" px: ")
                     + tooWide(*content, room).join(QStringLiteral(", ")));
    }
    return found;
}

/**
 * Whether the user sees `widget`: shown, and at its centre not covered by a sibling or by
 * anything else its window draws there. A widget stacked under another reports itself
 * visible all the same.
 */
inline bool seen(const QWidget &widget)
{
    if (!widget.isVisible() || widget.geometry().isEmpty())
        return false;
    const QWidget *window = widget.window();
    const QPoint centre = widget.mapTo(window, widget.rect().center());
    for (const QWidget *at = window->childAt(centre); at; at = at->parentWidget()) {
        if (at == &widget)
            return true;
    }
    return false;
}

/** Whether the middle of `widget` lies within every widget around it, not scrolled or clipped away. */
inline bool inView(const QWidget &widget)
{
    for (const QWidget *around = widget.parentWidget(); around && !widget.isWindow(); around = around->parentWidget()) {
        if (!around->rect().contains(widget.mapTo(around, widget.rect().center())))
            return false;
        if (around->isWindow())
            break;
    }
    return true;
}

/** The widget drawn topmost at `point` of `parent`, mouse-transparent ones too; null outside. */
inline const QWidget *drawnAt(const QWidget &parent, QPoint point)
{
    const QList<QWidget *> children = parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if ((*child)->isVisible() && !(*child)->isWindow() && (*child)->geometry().contains(point)) {
            const QWidget *inner = drawnAt(**child, point - (*child)->pos());
            return inner ? inner : *child;
        }
    }
    return nullptr;
}

/** Whether something other than `widget` and what it holds is drawn at its middle. */
inline const QWidget *coveredBy(const QWidget &widget)
{
    const QWidget *window = widget.window();
    const QWidget *top = drawnAt(*window, widget.mapTo(window, widget.rect().center()));
    return top != &widget && !widget.isAncestorOf(top) ? top : nullptr;
}

/**
 * One line per shown label under `root` whose text is cut, given less room than its text
 * needs, or covered by another widget, and per button with a text that is covered; labels
 * that shorten their text themselves count only when covered. What is scrolled out of view
 * is left out.
 */
inline QStringList cutOrCovered(const QWidget &root, const std::function<bool(const QLabel &)> &shortens)
{
    QStringList found;
    for (const QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty() || !inView(*button))
            continue;
        if (const QWidget *top = coveredBy(*button))
            found.append(QStringLiteral("covered: ") + describe(*button) + QStringLiteral(" by ") + describe(*top));
    }
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || !inView(*label))
            continue;
        if (const QWidget *top = coveredBy(*label)) {
            found.append(QStringLiteral("covered: ") + describe(*label) + QStringLiteral(" by ") + describe(*top));
            continue;
        }
        if (shortens(*label))
            continue;
        const QSize needed = label->wordWrap()
                                 ? QSize(0, label->heightForWidth(label->width()))
                                 : label->minimumSizeHint();
        if (label->width() < needed.width() || label->height() < needed.height())
            found.append(QStringLiteral("cut: ") + describe(*label) + QStringLiteral(" %1x%2 < %3x%4")
                                                                         .arg(label->width())
                                                                         .arg(label->height())
                                                                         .arg(needed.width())
                                                                         .arg(needed.height()));
    }
    return found;
}

/**
 * One line per shown widget under `root` that got less width than it needs at least, as a row
 * drawing its own texts would cut them; labels, which `cutOrCovered` looks at, and widgets that
 * ask for no width of their own are left out, as are those scrolled out of view.
 */
inline QStringList narrowed(const QWidget &root)
{
    QStringList found;
    for (const QWidget *widget : root.findChildren<QWidget *>()) {
        // A line edit places its own icons.
        if (!widget->isVisible() || widget->isWindow() || qobject_cast<const QLabel *>(widget) || !inView(*widget)
            || widget->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored
            || qobject_cast<const QLineEdit *>(widget->parentWidget()))
            continue;
        const int needed = widget->minimumWidth() > 0 ? widget->minimumWidth() : widget->minimumSizeHint().width();
        if (widget->width() < needed)
            found.append(QStringLiteral("narrowed: ") + describe(*widget) + QStringLiteral(" ")
                         + QString::number(widget->width()) + QStringLiteral(" < ") + QString::number(needed));
    }
    return found;
}

/** What of the window lies outside the available area of its screen; empty when it fits. */
inline QString outsideScreen(const QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return {};
    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (available.contains(frame))
        return {};
    return QStringLiteral("%1 at %2,%3 %4x%5 outside %6,%7 %8x%9")
        .arg(describe(window))
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
        .arg(available.x()).arg(available.y()).arg(available.width()).arg(available.height());
}

} // namespace LayoutChecks
