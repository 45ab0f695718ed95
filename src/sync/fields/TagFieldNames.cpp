/*
 * Supplies the field names of tag definitions and tag assignments, built on first use and shared
 * by reference. Each updatable set is a part of the matching full list, so a renamed field has to
 * change in both.
 */
#include "sync/fields/TagFieldNames.h"

using namespace Qt::StringLiterals;

const QStringList &TagFieldNames::definitionAll()
{
    static const QStringList names{u"id"_s,           u"kind"_s,       u"name"_s,
                                   u"colorKey"_s,     u"iconName"_s,   u"importance"_s,
                                   u"scopes"_s,       u"isArchived"_s, u"sortIndex"_s,
                                   u"isDemoRecord"_s, u"createdAt"_s,  u"updatedAt"_s};
    return names;
}

const QStringList &TagFieldNames::assignmentAll()
{
    static const QStringList names{u"id"_s,          u"definitionID"_s, u"ownerType"_s,
                                   u"ownerID"_s,     u"isActive"_s,     u"note"_s,
                                   u"isDemoRecord"_s, u"createdAt"_s,   u"updatedAt"_s};
    return names;
}

const QSet<QString> &TagFieldNames::definitionUpdatable()
{
    // Archiving is an ordinary update through "isArchived", so it needs no separate list.
    static const QSet<QString> names{u"name"_s,       u"colorKey"_s, u"iconName"_s,
                                     u"importance"_s, u"scopes"_s,   u"isArchived"_s,
                                     u"sortIndex"_s};
    return names;
}

const QSet<QString> &TagFieldNames::assignmentUpdatable()
{
    // Owner and definition are missing here: putting a tag on another owner takes a different
    // assignment, not an update.
    static const QSet<QString> names{u"isActive"_s, u"note"_s};
    return names;
}
