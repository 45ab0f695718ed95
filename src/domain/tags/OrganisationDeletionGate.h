#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/**
 * What decides whether groups and flags may be deleted, built by the caller from the open
 * store and the sync engine's last session: a synced store may delete only once its server
 * said in this session that it can pass deletions on.
 */
struct OrganisationDeletionGate
{
    StoreEnvironment environment = StoreEnvironment::Development;
    /** Absent until a session of this run has announced the server's features. */
    std::optional<QSet<QString>> serverFeatures;

    /** The server feature deletions need. */
    static QString tagDeletionFeature();

    /** The German reason deleting is refused, or none when it may go ahead. */
    std::optional<QString> refusal() const;

    friend bool operator==(const OrganisationDeletionGate &,
                           const OrganisationDeletionGate &) = default;
};
