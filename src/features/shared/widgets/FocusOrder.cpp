/*
 * Rebuilds a window's tab chain from the positions of its widgets each time Tab or Shift+Tab
 * reaches the focused widget. Shown children are sorted into rows, a depth-first walk gathers the
 * tab stops among them, and neighbouring stops are then linked in pairs. The event filter does
 * this before the key reaches the widget, so the move that follows already uses the new chain.
 * Handing the focus to a replacement widget and finding a first control rely on the same test for
 * a stop.
 */
#include "features/shared/widgets/FocusOrder.h"

#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractItemView>

#include <algorithm>

namespace {

bool focusOrderIsStop(const QWidget &widget)
{
    // A widget with a focus proxy passes its focus on; counting it as well as the proxy would put
    // the same place in the chain twice.
    return (widget.focusPolicy() & Qt::TabFocus) && !widget.focusProxy();
}

/**
 * The shown children of `parent` as they are read: by rows from the top, each row from the
 * left. A child starting above the middle of a row's first child stands in that row.
 */
QList<QWidget *> focusOrderChildren(const QWidget &parent)
{
    QList<QWidget *> children;
    for (QWidget *child : parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisible())
            children.append(child);
    // The row scan below stops at the first child that is too low, so it needs the children in
    // order of y. Being stable, the sort leaves children of equal y in child order.
    std::stable_sort(children.begin(), children.end(),
                     [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    QList<QWidget *> read;
    for (qsizetype start = 0; start < children.size();) {
        const QRect first = children[start]->geometry();
        qsizetype end = start + 1;
        // With a first child at y 10 and 30 high, the centre is 24: a child at y 23 joins the row,
        // one at 24 starts the next. `end` begins one past `start`, so even a first child without
        // height makes a row and the loop advances.
        while (end < children.size() && children[end]->y() < first.center().y())
            ++end;
        std::stable_sort(children.begin() + start, children.begin() + end,
                         [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        read.append(children.mid(start, end - start));
        start = end;
    }
    return read;
}

// Appends a stop before the stops inside it and finishes each child before its next sibling, which
// keeps a container's controls together.
void focusOrderCollect(const QWidget &parent, QList<QWidget *> &stops)
{
    for (QWidget *child : focusOrderChildren(parent)) {
        if (focusOrderIsStop(*child))
            stops.append(child);
        // A view chains the editors it opens itself.
        if (!qobject_cast<const QAbstractItemView *>(child))
            focusOrderCollect(*child, stops);
    }
}

} // namespace

void FocusOrder::install(QApplication &application)
{
    // The filter is a direct child of the application, which owns it; finding it there makes a
    // second call do nothing.
    if (!application.findChild<FocusOrder *>(QString(), Qt::FindDirectChildrenOnly))
        application.installEventFilter(new FocusOrder(&application));
}

void FocusOrder::follow(QWidget &root)
{
    QList<QWidget *> stops;
    focusOrderCollect(root, stops);
    // Each call places a stop right after the one before it, so the pairs must be linked from
    // front to back. Fewer than two stops leave the chain as it is.
    for (qsizetype at = 1; at < stops.size(); ++at)
        QWidget::setTabOrder(stops[at - 1], stops[at]);
}

void FocusOrder::handOver(const QWidget &old, QWidget &fresh)
{
    // The window's focus, also while a sheet over it has the keys: it goes back there.
    QWidget *focused = old.window()->focusWidget();
    if (!focused || (focused != &old && !old.isAncestorOf(focused)))
        return;
    const auto nameOf = [](QWidget *widget) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QString();
    };
    const QString name = nameOf(focused);
    // Shown now rather than after the current event, so that its controls can take the focus.
    if (fresh.parentWidget() && fresh.parentWidget()->isVisible() && !fresh.testAttribute(Qt::WA_WState_ExplicitShowHide))
        fresh.show();
    QWidget *first = nullptr;
    QWidget *same = nullptr;
    QList<QWidget *> candidates{&fresh};
    candidates += fresh.findChildren<QWidget *>();
    // `fresh` itself is tried first, then its descendants in child order, not in screen order. The
    // first usable stop is kept as the fallback while the search goes on for one with the same
    // class and accessible name.
    for (QWidget *candidate : std::as_const(candidates)) {
        if (!focusOrderIsStop(*candidate) || !candidate->isEnabled() || !candidate->isVisible())
            continue;
        if (!first)
            first = candidate;
        if (candidate->metaObject() == focused->metaObject() && nameOf(candidate) == name) {
            same = candidate;
            break;
        }
    }
    if (QWidget *target = same ? same : first)
        target->setFocus(Qt::OtherFocusReason);
}

bool FocusOrder::focusFirst(QWidget &root)
{
    QList<QWidget *> stops;
    focusOrderCollect(root, stops);
    // Disabled stops go first, since they cannot take the focus and would otherwise hide a usable
    // one behind them.
    stops.removeIf([](const QWidget *stop) { return !stop->isEnabled(); });
    const auto list = std::ranges::find_if(
        stops, [](const QWidget *stop) { return qobject_cast<const QAbstractItemView *>(stop) != nullptr; });
    // `value(0)` gives null for an empty list, which the check below turns into false.
    QWidget *target = list != stops.end() ? *list : stops.value(0);
    if (!target)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

bool FocusOrder::eventFilter(QObject *watched, QEvent *event)
{
    // An ignored key press is passed up to the parents and filtered again for each; only the
    // focused widget's turn counts. This test is also what allows the cast to QWidget below.
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shift is not in the mask because Shift+Tab must rebuild the chain too, while Ctrl+Tab and
    // the like leave it alone.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        follow(*static_cast<QWidget *>(watched)->window());
    return false;
}

#include "moc_FocusOrder.cpp"
