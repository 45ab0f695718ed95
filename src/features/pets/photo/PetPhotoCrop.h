#pragma once

#include <QtCore/QRect>

/**
 * The 4:3 box the user cuts out of the upright image: a zoom over the largest 4:3 box and the
 * box's centre, all in source pixels.
 */
struct PetPhotoCrop
{
    static constexpr double aspect = 4.0 / 3.0;

    double imageWidth = 0;
    double imageHeight = 0;
    double zoom = 1;
    double centerX = 0;
    double centerY = 0;

    /** Zoom 1, centred: where the editor starts. */
    static PetPhotoCrop centred(int pixelWidth, int pixelHeight);

    /** The width of the largest 4:3 box that fits the image. */
    double baseWidth() const;
    double cropWidth() const;
    double cropHeight() const;
    /** The zoom that leaves a box 320 pixels wide, between 1 and 6. */
    double largestZoom() const;

    /** Zoom between 1 and the zoom that leaves 320 pixels (at most six-fold); the box inside the image. */
    PetPhotoCrop clamped() const;
    /** The JPEG width aimed at: 640 to 1600, a multiple of 4. Callers clamp first. */
    int outputWidth() const;
    /**
     * The crop box in the pixels of a decode downscaled by `scale`: exactly 4:3, on whole
     * pixels, inside the decode. Uses zoom and centre as they stand.
     */
    QRect pixelRect(double scale, int decodedWidth, int decodedHeight) const;

    friend bool operator==(const PetPhotoCrop &, const PetPhotoCrop &) = default;
};
