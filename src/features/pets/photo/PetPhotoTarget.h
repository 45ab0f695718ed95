#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

/** Which pet a file pick is for, kept after the request that opened the chooser was cleared. */
struct PetPhotoTarget
{
    /** Fresh for every pick. */
    QUuid id;
    QUuid petID;
    QString name;

    friend bool operator==(const PetPhotoTarget &, const PetPhotoTarget &) = default;
};
