#pragma once

#include "domain/navigation/DetailRoute.h"

#include <QtCore/QList>

/** What a card stack shows: how many cards are pushed and the one on top. */
struct CardPathPosition
{
    int depth = 0;
    DetailRoute route;

    /** The last pushed route, or the root while nothing is pushed. */
    static CardPathPosition of(const DetailRoute &root, const QList<DetailRoute> &path)
    {
        return {int(path.size()), path.isEmpty() ? root : path.constLast()};
    }

    friend bool operator==(const CardPathPosition &, const CardPathPosition &) = default;
    friend size_t qHash(const CardPathPosition &position, size_t seed = 0)
    {
        return qHashMulti(seed, position.depth, position.route);
    }
};
