/*
 * Supplies the field names of trash entries as shared constants built on first use.
 */
#include "sync/fields/TrashFieldNames.h"

using namespace Qt::StringLiterals;

const QSet<QString> &TrashFieldNames::updatable()
{
    // Without "rootType" and "rootID", an update cannot point an entry at another record.
    static const QSet<QString> names{u"state"_s, u"deletedAt"_s, u"restoredAt"_s};
    return names;
}

const QStringList &TrashFieldNames::all()
{
    static const QStringList names{u"id"_s,        u"rootType"_s,   u"rootID"_s,   u"state"_s,
                                   u"deletedAt"_s, u"restoredAt"_s, u"purgedAt"_s, u"isDemoRecord"_s};
    return names;
}
