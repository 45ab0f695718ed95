#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>

/**
 * What a picture of a screen shows about its width: the scroll areas under a widget that
 * scroll sideways, each named by its innermost widgets that do not fit.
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

} // namespace LayoutChecks
