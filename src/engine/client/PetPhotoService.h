#pragma once

#include "engine/client/PetPhotoClientError.h"
#include "engine/client/PetPhotoFetch.h"
#include "engine/client/SyncCancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class SyncCancelHandle;

/** The server's copy of pet photos as the photo store talks to it; faked in tests. */
class PetPhotoService
{
public:
    template <typename T>
    using Result = std::variant<T, PetPhotoClientError, SyncCancellation>;
    using Handle = std::shared_ptr<SyncCancelHandle>;

    virtual ~PetPhotoService() = default;

    /** `etag` goes out as the condition exactly as given. */
    virtual Handle fetch(const QUuid &petID, const std::optional<QString> &etag,
                         std::function<void(Result<PetPhotoFetch>)> done) const = 0;
    /** The new photo's entity tag, none when the server names none. */
    virtual Handle upload(const QUuid &petID, const QByteArray &jpeg,
                          std::function<void(Result<std::optional<QString>>)> done) const = 0;
    /** Whether the server reports the photo as deleted. */
    virtual Handle remove(const QUuid &petID, std::function<void(Result<bool>)> done) const = 0;
};
