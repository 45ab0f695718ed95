#pragma once

#include "domain/tags/OrganisationSyncState.h"

#include <QtCore/QString>

#include <optional>

struct OrganisationResetPreview;

/** What the reset section, its sheet and its notice say. */
class OrganisationResetTexts
{
public:
    OrganisationResetTexts() = delete;

    /** "1 Gruppe, 0 Flags, 0 alte Farbmarkierungen, 1 Zuweisung": every count, always. */
    static QString summary(const OrganisationResetPreview &counts);
    /** The notice after a reset, from what it really removed. */
    static QString notice(const OrganisationResetPreview &removed);
    /**
     * Why the reset may not run now: the gate's refusal, then changes not yet through the
     * ledger. A development store never asks the ledger; unreadable counts block nothing.
     */
    static std::optional<QString> blocker(const OrganisationDeletionGate &gate,
                                          const OrganisationSyncState &sync);
};
