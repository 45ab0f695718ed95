/*
 * Decides from the store's environment and the server's announced features whether tags may be
 * deleted, and words the refusal.
 */
#include "domain/tags/OrganisationDeletionGate.h"

using namespace Qt::StringLiterals;

QString OrganisationDeletionGate::tagDeletionFeature()
{
    return u"tagDeletion"_s;
}

std::optional<QString> OrganisationDeletionGate::refusal() const
{
    if (environment != StoreEnvironment::SyncTest && environment != StoreEnvironment::Production)
        return std::nullopt;
    // Absent features mean no session yet, which a sync can cure; a present set lacking the
    // feature gets the other message below.
    if (!serverFeatures)
        return u"Löschen ist nach dem ersten Abgleich dieser Sitzung möglich – bitte zuerst "
               u"„Jetzt synchronisieren“."_s;
    if (!serverFeatures->contains(tagDeletionFeature()))
        return u"Der Server kann Gruppen und Flags noch nicht löschen (Server-Update 1.7.2 "
               u"fehlt). Archivieren geht weiterhin."_s;
    return std::nullopt;
}
