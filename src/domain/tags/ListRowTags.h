#pragma once

#include "domain/tags/AppliedTag.h"

#include <QtCore/QList>

/** The tags of one list row: its chips and its colour. */
class ListRowTags
{
public:
    ListRowTags() = delete;

    /**
     * The chips a row shows: colour markers left out (they colour the row), then important
     * flags, other flags, groups and unknown kinds, each in definition order.
     */
    static QList<AppliedTag> ordered(const QList<AppliedTag> &tags);
    /** The colour of the first colour marker; later markers are not consulted. */
    static std::optional<TagColor> color(const QList<AppliedTag> &tags);
};
