/*
 * Decides from the kind of store and two optional sets of names what the user is offered. A store
 * that does not sync passes each check at once. One that syncs needs the names to be present, and
 * an absent set counts as holding none.
 */
#include "domain/trash/TrashGate.h"

#include "domain/sync/SyncCapabilities.h"

using namespace Qt::StringLiterals;

namespace {

// Only stores that sync must wait for the server; the others delete locally.
bool syncs(StoreEnvironment environment)
{
    return environment == StoreEnvironment::SyncTest || environment == StoreEnvironment::Production;
}

bool contains(const std::optional<QSet<QString>> &names, const QString &name)
{
    return names && names->contains(name);
}

} // namespace

std::optional<QString> TrashGate::refusal() const
{
    const QString trash = u"trash"_s;
    // One source is enough: a recorded "trash" allows deleting even when no features were
    // announced.
    if (!syncs(environment) || contains(serverFeatures, trash) || contains(coverage, trash))
        return std::nullopt;
    return u"Löschen ist verfügbar, sobald der Server den Papierkorb anbietet (Server-Update "
           u"1.9.0) – bitte zuerst „Jetzt synchronisieren“."_s;
}

bool TrashGate::careProductsVisible(StoreEnvironment environment,
                                    const std::optional<QSet<QString>> &coverage)
{
    return !syncs(environment) || contains(coverage, u"visitCareProducts"_s);
}

bool TrashGate::clipperBladesVisible(StoreEnvironment environment,
                                     const std::optional<QSet<QString>> &coverage)
{
    if (!syncs(environment))
        return true;
    if (!coverage)
        return false;
    const QString blades = u"visitClipperBlades"_s;
    // The name itself is required even if no capability in the list matches; the final test asks
    // for the whole set, not just one name.
    QSet<QString> required{blades};
    for (const SyncCapability &capability : SyncCapabilities::modern()) {
        if (capability.name == blades)
            required.unite(capability.requirements);
    }
    return coverage->contains(required);
}
