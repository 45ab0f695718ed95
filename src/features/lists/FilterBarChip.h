#pragma once

#include "base/time/CalendarDate.h"
#include "domain/lists/ListKind.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

struct ListFilter;
struct TagDefinitionRecord;

/** One active condition of a list filter as the filter bar shows it: a removable chip. */
struct FilterBarChip
{
    /** Stable within one chip list: "species", "tag-<ID>", "status-<raw>", ... */
    QString id;
    QString title;
    /** Drops exactly this chip's condition from a filter. */
    std::function<void(ListFilter &)> remove;

    /**
     * The chips of the conditions the list of `kind` reads, in the bar's order. Tag and
     * owner-group ids without a definition in `definitions` give no chip.
     */
    static QList<FilterBarChip> build(ListKind kind, const ListFilter &filter,
                                      const QList<TagDefinitionRecord> &definitions, CalendarDate today);
};
