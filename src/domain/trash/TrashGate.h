#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/** Whether deleting to the trash is offered with this store and server. */
struct TrashGate
{
    StoreEnvironment environment = StoreEnvironment::Development;
    /** Features the server announced this session; absent without a sync engine. */
    std::optional<QSet<QString>> serverFeatures;
    /** Capability names recorded for the store; absent without a sync engine. */
    std::optional<QSet<QString>> coverage;

    /** Absent when deleting is allowed, else the reason shown as help text. */
    std::optional<QString> refusal() const;

    static bool careProductsVisible(StoreEnvironment environment,
                                    const std::optional<QSet<QString>> &coverage);
    static bool clipperBladesVisible(StoreEnvironment environment,
                                     const std::optional<QSet<QString>> &coverage);
};
