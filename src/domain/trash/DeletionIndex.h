#pragma once

#include "domain/sections/SectionOwner.h"

#include <QtCore/QSet>
#include <QtCore/QUuid>

/**
 * The clients, pets and visits the trash currently hides from every query: the roots of the
 * open trash entries with their subtrees (a hidden client's pets and their visits, a hidden
 * pet's visits). Built fresh for every query, never stored.
 */
struct DeletionIndex
{
    QSet<QUuid> clientIDs;
    QSet<QUuid> petIDs;
    QSet<QUuid> visitIDs;

    /** What callers fall back to when the index cannot be built: nothing hidden. */
    static DeletionIndex empty() { return {}; }

    bool isEmpty() const { return clientIDs.isEmpty() && petIDs.isEmpty() && visitIDs.isEmpty(); }
    void insert(const SectionOwner &card)
    {
        switch (card.kind()) {
        case SectionOwner::Kind::Pet:
            petIDs.insert(card.id());
            return;
        case SectionOwner::Kind::Visit:
            visitIDs.insert(card.id());
            return;
        case SectionOwner::Kind::Client:
            break;
        }
        clientIDs.insert(card.id());
    }
    /** Whether the card is hidden. */
    bool contains(const SectionOwner &card) const
    {
        switch (card.kind()) {
        case SectionOwner::Kind::Pet:
            return petIDs.contains(card.id());
        case SectionOwner::Kind::Visit:
            return visitIDs.contains(card.id());
        case SectionOwner::Kind::Client:
            break;
        }
        return clientIDs.contains(card.id());
    }

    /** The ids one of two id sets holds and the other does not: what a trash change flipped. */
    static QSet<QUuid> flipped(const QSet<QUuid> &before, const QSet<QUuid> &after)
    {
        if (before == after)
            return {};
        return (before - after) | (after - before);
    }

    friend bool operator==(const DeletionIndex &, const DeletionIndex &) = default;
};
