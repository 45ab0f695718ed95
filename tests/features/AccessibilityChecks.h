#pragma once

#include <QtCore/QStringList>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

#include <functional>

/**
 * What a screen reader finds under a widget: every control the user can reach by Tab named
 * in words, never by its object name nor with markup, tables with their column titles, and a
 * Tab chain that goes down the screen.
 */
namespace AccessibilityChecks {

using namespace Qt::StringLiterals;

inline QString describe(const QWidget &widget)
{
    return QString::fromLatin1(widget.metaObject()->className()) + QLatin1Char(' ') + widget.objectName();
}

inline bool hasMarkup(const QString &text)
{
    return text.contains(QLatin1String("<qt>")) || text.contains(QLatin1String("</")) || text.contains(QLatin1String("<br"));
}

/** Reached by Tab: shown, enabled, a tab stop of its own. */
inline bool reachable(const QWidget &widget)
{
    return widget.isVisible() && widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus) && !widget.focusProxy()
           && !widget.isWindow();
}

/** One line per control under `root` whose name is missing, its object name or marked up. */
inline QStringList namingFaults(const QWidget &root)
{
    QStringList found;
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (!face || !widget->isVisible())
            continue;
        const QString description = face->text(QAccessible::Description);
        if (hasMarkup(description))
            found.append(u"marked-up description: "_s + describe(*widget) + u' ' + description.left(60));
        if (!reachable(*widget))
            continue;
        const QString name = face->text(QAccessible::Name).trimmed();
        if (name.isEmpty())
            found.append(u"unnamed: "_s + describe(*widget));
        else if (!widget->objectName().isEmpty() && name == widget->objectName())
            found.append(u"named by its object name: "_s + describe(*widget));
        else if (hasMarkup(name))
            found.append(u"marked-up name: "_s + describe(*widget) + u' ' + name.left(60));
        if (const auto *table = qobject_cast<const QTableView *>(widget); table && table->model()
            && !table->horizontalHeader()->isHidden()) {
            for (int column = 0; column < table->model()->columnCount(); ++column)
                if (!table->isColumnHidden(column)
                    && table->model()->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString().trimmed().isEmpty()
                    && table->model()->headerData(column, Qt::Horizontal).toString().trimmed().isEmpty())
                    found.append(u"column without a title: "_s + describe(*widget) + u' ' + name + u' '
                                 + QString::number(column));
        }
    }
    return found;
}

/**
 * Presses Tab from `first` while the focus stays under `root`, at most `most` times; one line
 * per step that goes up the screen within a column, the next control above the one before
 * though their columns overlap.
 */
inline QStringList tabChainFaults(QWidget &root, QWidget &first, const std::function<void(QWidget *)> &press,
                                  int most = 200)
{
    QStringList found;
    first.setFocus(Qt::TabFocusReason);
    QWidget *previous = QApplication::focusWidget();
    QList<QWidget *> seen;
    for (int step = 0; step < most && previous && root.isAncestorOf(previous) && !seen.contains(previous); ++step) {
        seen.append(previous);
        press(previous);
        QWidget *next = QApplication::focusWidget();
        if (!next || !root.isAncestorOf(next) || next == previous)
            break;
        const QRect before(previous->mapTo(&root, QPoint(0, 0)), previous->size());
        const QRect after(next->mapTo(&root, QPoint(0, 0)), next->size());
        const bool sameColumn = after.left() < before.right() && before.left() < after.right();
        if (sameColumn && after.top() < before.top() && !seen.contains(next))
            found.append(u"Tab goes up: "_s + describe(*previous) + u' ' + QAccessible::queryAccessibleInterface(previous)->text(QAccessible::Name)
                         + u" -> "_s + describe(*next) + u' ' + QAccessible::queryAccessibleInterface(next)->text(QAccessible::Name));
        previous = next;
    }
    return found;
}

} // namespace AccessibilityChecks
