#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

/** What a photo fetch brought: the photo, word that the cached one is current, or no photo. */
struct PetPhotoFetch
{
    enum class Kind { photo, notModified, noPhoto };

    Kind kind = Kind::noPhoto;
    /** JPEG bytes of `photo`. */
    QByteArray jpeg;
    std::optional<QString> etag;

    friend bool operator==(const PetPhotoFetch &, const PetPhotoFetch &) = default;
};
