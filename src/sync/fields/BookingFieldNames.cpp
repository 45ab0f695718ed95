/*
 * Hands out fixed collections of field names, each built on the first call and then shared by
 * reference for the rest of the run.
 */
#include "sync/fields/BookingFieldNames.h"

using namespace Qt::StringLiterals;

const QSet<QString> &BookingFieldNames::intakeUpdatable()
{
    static const QSet<QString> names{u"decision"_s};
    return names;
}

const QSet<QString> &BookingFieldNames::observationUpdatable()
{
    // Eight of the eighteen names in observationAll; the ids, kind, source fields, demo mark and
    // timestamps are left out, so they stay as created.
    static const QSet<QString> names{u"status"_s,         u"observedOn"_s, u"weightMinGrams"_s,
                                     u"weightMaxGrams"_s, u"weightQualifier"_s, u"textValue"_s,
                                     u"rawText"_s,        u"note"_s};
    return names;
}

const QStringList &BookingFieldNames::observationAll()
{
    // A list rather than a set, because the order counts.
    static const QStringList names{
        u"id"_s,          u"petID"_s,          u"kind"_s,           u"status"_s,
        u"observedOn"_s,  u"sourceKind"_s,     u"sourceLabel"_s,    u"intakeID"_s,
        u"visitID"_s,     u"weightMinGrams"_s, u"weightMaxGrams"_s, u"weightQualifier"_s,
        u"textValue"_s,   u"rawText"_s,        u"note"_s,           u"isDemoRecord"_s,
        u"createdAt"_s,   u"updatedAt"_s};
    return names;
}
