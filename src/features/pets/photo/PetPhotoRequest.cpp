/*
 * Builds the three kinds of photo request and derives a text identity from each. The constructor
 * is private, so the factories decide which kind carries a box.
 */
#include "features/pets/photo/PetPhotoRequest.h"

#include "base/text/UuidText.h"

using namespace Qt::StringLiterals;

PetPhotoRequest::PetPhotoRequest(Kind kind, const QUuid &petID, const QString &name,
                                 std::optional<PetPhotoSourceBox> box)
    : m_kind(kind), m_petID(petID), m_name(name), m_box(std::move(box))
{
}

PetPhotoRequest PetPhotoRequest::chooseFile(const QUuid &petID, const QString &name)
{
    return PetPhotoRequest(Kind::ChooseFile, petID, name);
}

PetPhotoRequest PetPhotoRequest::remove(const QUuid &petID, const QString &name)
{
    return PetPhotoRequest(Kind::Remove, petID, name);
}

PetPhotoRequest PetPhotoRequest::edit(const QUuid &petID, const QString &name, PetPhotoSourceBox box)
{
    // The only factory that passes a box; `id` relies on this when it dereferences the box for an
    // edit.
    return PetPhotoRequest(Kind::Edit, petID, name, std::move(box));
}

QString PetPhotoRequest::id() const
{
    const QString pet = uuidUpperText(m_petID);
    switch (m_kind) {
    case Kind::ChooseFile:
        return u"file-"_s + pet;
    case Kind::Remove:
        return u"remove-"_s + pet;
    case Kind::Edit:
        return u"edit-"_s + pet + u"-"_s + uuidUpperText(m_box->id());
    }
    // Reached only by a value outside `Kind`.
    return {};
}
