/*
 * Reduces owners to kind and name, keeping the outermost-first order the hint depends on.
 */
#include "domain/trash/TrashListItem.h"

#include "domain/trash/TrashTexts.h"

std::optional<QString> TrashListItem::ownerHint() const
{
    QList<TrashTexts::Card> cards;
    for (const Owner &owner : owners)
        cards.append({owner.root, owner.name});
    return TrashTexts::ownerHint(cards);
}
