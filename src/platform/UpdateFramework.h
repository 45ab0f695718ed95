#pragma once

#include "platform/UpdateChannel.h"

#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

class UpdateController;
class UpdateUserDriver;

/**
 * The software-update machinery of a build. Linux has none to offer, so this base is the
 * default: no channel, no configuration, nothing to start; update menus and cards stay hidden.
 */
class UpdateFramework
{
public:
    /** Entries of the build's update information. */
    static constexpr QLatin1StringView feedAddressKey{"UpdateFeedURL"};
    static constexpr QLatin1StringView feedKeyKey{"UpdateFeedPublicKey"};
    static constexpr QLatin1StringView shortVersionKey{"ShortVersion"};
    static constexpr QLatin1StringView buildVersionKey{"BuildVersion"};

    virtual ~UpdateFramework();

    virtual std::optional<UpdateChannel> channel() const;
    /** Feed address and key, and the installed version; none where the build carries none. */
    virtual std::optional<QVariantMap> information() const;
    /** Starts the machinery with the program as its user driver; null when it cannot run. */
    virtual std::unique_ptr<UpdateController> start(UpdateUserDriver &driver);
};
