#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QHashFunctions>

#include <array>

/** The kind of data set a store belongs to; written into the store and checked on every open. */
enum class StoreEnvironment { Development, Test, ImportReview, SyncTest, Production };

template <>
struct EnumTexts<StoreEnvironment>
{
    static constexpr std::pair<StoreEnvironment, const char *> table[] = {
        {StoreEnvironment::Development, "development"},
        {StoreEnvironment::Test, "test"},
        {StoreEnvironment::ImportReview, "importReview"},
        {StoreEnvironment::SyncTest, "syncTest"},
        {StoreEnvironment::Production, "production"},
    };
};

inline constexpr std::array<StoreEnvironment, 5> allStoreEnvironments = {
    StoreEnvironment::Development, StoreEnvironment::Test, StoreEnvironment::ImportReview,
    StoreEnvironment::SyncTest, StoreEnvironment::Production};

/** A legacy import is refused where this is false. */
constexpr bool allowsImport(StoreEnvironment environment)
{
    return environment == StoreEnvironment::Test || environment == StoreEnvironment::ImportReview
        || environment == StoreEnvironment::SyncTest;
}

inline size_t qHash(StoreEnvironment environment, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(environment), seed);
}
