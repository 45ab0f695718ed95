#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

/** A shown photo: decoded at display size, with the server's entity tag when known. */
struct PetPhotoImage
{
    QImage image;
    std::optional<QString> etag;
    /** From this device's cache, not yet confirmed by the server in this session. */
    bool fromCacheOnly = false;

    /** The same decoded image (not a pixel comparison), tag and flag. */
    friend bool operator==(const PetPhotoImage &left, const PetPhotoImage &right)
    {
        return left.image.cacheKey() == right.image.cacheKey() && left.etag == right.etag
            && left.fromCacheOnly == right.fromCacheOnly;
    }
};

/** What a view shows for one pet's photo. */
class PetPhotoState
{
public:
    enum class Kind { Photo, Unknown, Loading, None };

    PetPhotoState() = default;
    static PetPhotoState photo(PetPhotoImage image) { return PetPhotoState(Kind::Photo, std::move(image)); }
    static PetPhotoState unknown() { return PetPhotoState(); }
    static PetPhotoState loading() { return PetPhotoState(Kind::Loading, {}); }
    static PetPhotoState none() { return PetPhotoState(Kind::None, {}); }

    Kind kind() const { return m_kind; }
    bool isPhoto() const { return m_kind == Kind::Photo; }
    /** The photo of a `Photo` state; an empty image otherwise. */
    const PetPhotoImage &image() const { return m_image; }

    friend bool operator==(const PetPhotoState &, const PetPhotoState &) = default;

private:
    PetPhotoState(Kind kind, PetPhotoImage image) : m_kind(kind), m_image(std::move(image)) {}

    Kind m_kind = Kind::Unknown;
    PetPhotoImage m_image;
};
