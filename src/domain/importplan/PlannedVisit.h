#pragma once

#include "domain/visits/VisitFields.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

struct PlannedVisit
{
    QUuid id;
    QUuid petID;
    /** The source key of the record it comes from. */
    QString sourceKey;
    VisitFields fields;

    friend bool operator==(const PlannedVisit &, const PlannedVisit &) = default;
};
