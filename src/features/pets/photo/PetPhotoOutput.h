#pragma once

#include <QtCore/QByteArray>

/** The finished pet photo: a scrubbed 4:3 JPEG and the quality that produced it. */
struct PetPhotoOutput
{
    QByteArray jpeg;
    int width = 0;
    int height = 0;
    double quality = 0;

    friend bool operator==(const PetPhotoOutput &, const PetPhotoOutput &) = default;
};
