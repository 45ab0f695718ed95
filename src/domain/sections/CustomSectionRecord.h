#pragma once

#include "domain/sections/SectionOwner.h"
#include "domain/sync/SyncMetadata.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

/** A free-titled text section on a client, pet or visit card. */
struct CustomSectionRecord
{
    QUuid id;
    SectionOwner owner = SectionOwner::client({});
    QString title;
    QString text;
    /** Position among the sections of the same card. */
    qint64 sortIndex = 0;
    bool isDemoRecord = false;
    SyncMetadata sync;

    friend bool operator==(const CustomSectionRecord &, const CustomSectionRecord &) = default;
};
