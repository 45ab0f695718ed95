#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/** What decides whether the shop may be used in the open store; built by every shop screen. */
struct ShopGate
{
    StoreEnvironment environment = StoreEnvironment::Production;
    /** The features of a session with the server that succeeded; absent without one. */
    std::optional<QSet<QString>> serverFeatures;
    /** The product switch; off in this build. */
    bool productIncludesShop = false;

    /** The server feature that lets a synced store use the shop. */
    static inline const QString shopFeature = QStringLiteral("shop");

    friend bool operator==(const ShopGate &, const ShopGate &) = default;
};
