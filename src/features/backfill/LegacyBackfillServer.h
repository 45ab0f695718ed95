#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/** The sync server as the backfill page sees it; absent for a store without sync. */
class LegacyBackfillServer
{
public:
    virtual ~LegacyBackfillServer() = default;

    /** The features of this session's server; none until a session succeeded. */
    virtual std::optional<QSet<QString>> serverFeatures() const = 0;
    /** A full pass that is not quiet; the page neither keeps nor cancels it. */
    virtual void startPass() = 0;
};
