/*
 * Makes blank sale drafts with fresh ids and finds a draft's lines by id.
 */
#include "features/shop/ShopSaleFormDraft.h"

#include <algorithm>

ShopSaleFormDraft::Line ShopSaleFormDraft::Line::fresh()
{
    // Quantity 1 alone does not count as input: hasInput looks at the product only.
    return Line{QUuid::createUuid(), std::nullopt, 1, QString()};
}

ShopSaleFormDraft ShopSaleFormDraft::fresh(CalendarDate today)
{
    return ShopSaleFormDraft{QUuid::createUuid(), {Line::fresh()}, std::nullopt, std::nullopt,
                             std::nullopt, today, QString()};
}

bool ShopSaleFormDraft::hasInput() const
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const Line &l) { return l.productID.has_value(); });
}

const ShopSaleFormDraft::Line *ShopSaleFormDraft::line(const QUuid &lineID) const
{
    // The pointer leads into the list, so it holds only until lines are added or removed.
    for (const Line &l : lines)
        if (l.id == lineID)
            return &l;
    return nullptr;
}

ShopSaleFormDraft::Line *ShopSaleFormDraft::line(const QUuid &lineID)
{
    for (Line &l : lines)
        if (l.id == lineID)
            return &l;
    return nullptr;
}
