#pragma once

#include "domain/sections/SectionOwner.h"
#include "domain/sync/SyncMetadata.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One tag on one card. Removing the tag clears isActive; the assignment stays. */
struct TagAssignmentRecord
{
    /** Derived from definition and card (TagAssignmentIdentity::id). */
    QUuid id;
    QUuid definitionID;
    SectionOwner owner = SectionOwner::client({});
    bool isActive = true;
    std::optional<QString> note;
    bool isDemoRecord = false;
    SyncMetadata sync;

    friend bool operator==(const TagAssignmentRecord &, const TagAssignmentRecord &) = default;
};
