#pragma once

#include "domain/lists/RowList.h"
#include "domain/lists/VisitRowModel.h"

#include <QtCore/QString>

/** One section of the visit table. */
struct VisitRowGroup
{
    /** "all", "undated", "YYYY-MM" or the upper-case text of a pet's or client's id. */
    QString id;
    /** The German section title. */
    QString title;
    /** Newest first, or in the caller's order (ListQuery::GroupRows::AsGiven). */
    RowList<VisitRowModel> rows;

    friend bool operator==(const VisitRowGroup &, const VisitRowGroup &) = default;
};
