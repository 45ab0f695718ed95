#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>

/** The list without later repeats, first-seen order kept; elements compare exactly. */
template <typename T>
QList<T> orderedUnique(const QList<T> &items)
{
    QList<T> unique;
    QSet<T> seen;
    for (const T &item : items) {
        if (!seen.contains(item)) {
            seen.insert(item);
            unique.append(item);
        }
    }
    return unique;
}
