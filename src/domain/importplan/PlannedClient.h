#pragma once

#include "domain/importplan/PlannedContact.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

/** A client the plan touches: an existing one or one to create. */
struct PlannedClient
{
    QUuid id;
    bool isExisting = false;
    QString displayName;
    QList<PlannedContact> newContacts;
    /** The owner name variants found in the source. */
    QStringList nameVariants;
    QStringList sourcePageIDs;

    friend bool operator==(const PlannedClient &, const PlannedClient &) = default;
};
