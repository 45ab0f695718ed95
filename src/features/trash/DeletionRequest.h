#pragma once

#include "domain/trash/DeletionPreview.h"

/** A delete that waits for the user's answer, with what it would move to the trash. */
struct DeletionRequest
{
    DeletionPreview preview;

    QUuid id() const { return preview.rootID; }

    friend bool operator==(const DeletionRequest &, const DeletionRequest &) = default;
};
