#pragma once

#include "domain/history/ChangeHistoryPage.h"
#include "engine/client/ChangeHistoryClientError.h"
#include "engine/client/SyncCancellation.h"

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class SyncCancelHandle;

/** Where pages of the server's change history come from; the client, or a fake in tests. */
class ChangeHistoryPageSource
{
public:
    using Result = std::variant<ChangeHistoryPage, ChangeHistoryClientError, SyncCancellation>;

    virtual ~ChangeHistoryPageSource() = default;

    /**
     * `before`: the history position below which older events are wanted; none for the newest.
     * Cancelling the handle ends the request with a cancellation.
     */
    virtual std::shared_ptr<SyncCancelHandle> page(std::optional<qint64> before, int limit,
                                                   std::function<void(Result)> done) const = 0;
};
