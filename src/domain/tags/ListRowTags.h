#pragma once

#include "domain/tags/AppliedTag.h"

#include <QtCore/QList>

/** The tags of one list row. */
class ListRowTags
{
public:
    ListRowTags() = delete;

    /** The colour of the first colour marker; later markers are not consulted. */
    static std::optional<TagColor> color(const QList<AppliedTag> &tags);
};
