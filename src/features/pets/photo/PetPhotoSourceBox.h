#pragma once

#include "features/pets/photo/PetPhotoSource.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class QObject;

/** A decoded pick with an identity of its own: the same file picked twice gives two boxes. */
class PetPhotoSourceBox
{
public:
    /** A fresh id. */
    explicit PetPhotoSourceBox(PetPhotoSource source);
    PetPhotoSourceBox(const QUuid &id, PetPhotoSource source);

    /** A read file as a fresh box, or the German sentence why it cannot be one. */
    using Read = std::function<void(std::optional<PetPhotoSourceBox> box, const QString &failure)>;

    /**
     * Reads and checks the file off the GUI thread (files may be large or on a slow share);
     * `done` runs on the GUI thread, only while `context` lives.
     */
    static void readFile(QObject *context, const QString &path, Read done);

    const QUuid &id() const { return m_id; }
    const PetPhotoSource &source() const { return m_source; }

    /** By id only; the image is never compared. */
    friend bool operator==(const PetPhotoSourceBox &left, const PetPhotoSourceBox &right)
    {
        return left.m_id == right.m_id;
    }

private:
    QUuid m_id;
    PetPhotoSource m_source;
};
