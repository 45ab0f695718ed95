#pragma once

/** A request ended because its caller cancelled it; never a network failure. */
struct SyncCancellation
{
    friend bool operator==(const SyncCancellation &, const SyncCancellation &) = default;
};
