#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/** The shop's feature switch, carried by every shop screen and handed to every shop write. */
struct ShopGate
{
    StoreEnvironment environment = StoreEnvironment::Development;
    /** Features the server announced in a succeeded session; absent before one or without sync. */
    std::optional<QSet<QString>> serverFeatures;
    /** Fixed when the gate is built; false in every gate this build makes. */
    bool productIncludesShop = false;

    friend bool operator==(const ShopGate &, const ShopGate &) = default;
};
