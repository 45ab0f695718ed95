#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>

/** Union–find over indexes (records or group positions) with path compression. */
class PlannerUnionFind
{
public:
    void add(int index) { m_parent.insert(index, index); }

    int root(int index)
    {
        int top = index;
        while (m_parent.value(top) != top)
            top = m_parent.value(top);
        while (index != top) {
            const int next = m_parent.value(index);
            m_parent.insert(index, top);
            index = next;
        }
        return top;
    }

    /** The root of `below` is attached under the root of `above`. */
    void join(int below, int above)
    {
        const int belowRoot = root(below);
        const int aboveRoot = root(above);
        if (belowRoot != aboveRoot)
            m_parent.insert(belowRoot, aboveRoot);
    }

    /** The sets of the given indexes, each listing them in the given order, ordered by their first one. */
    QList<QList<int>> sets(const QList<int> &indexes)
    {
        QList<QList<int>> result;
        QHash<int, qsizetype> positionOfRoot;
        for (const int index : indexes) {
            const int top = root(index);
            const auto known = positionOfRoot.constFind(top);
            if (known != positionOfRoot.cend()) {
                result[*known].append(index);
            } else {
                positionOfRoot.insert(top, result.size());
                result.append(QList<int>{index});
            }
        }
        return result;
    }

private:
    QHash<int, int> m_parent;
};
