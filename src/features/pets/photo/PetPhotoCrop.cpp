/*
 * Computes the 4:3 crop box from a zoom and a centre and maps it onto a scaled decode. The box's
 * width and height are derived on demand from the image size and the zoom, so they cannot go stale
 * when the zoom changes.
 */
#include "features/pets/photo/PetPhotoCrop.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double petPhotoCropMinimumWidth = 320;
constexpr double petPhotoCropMaximumZoom = 6;

double petPhotoCropFloor4(double value)
{
    return std::floor(value * 0.25) * 4;
}

} // namespace

PetPhotoCrop PetPhotoCrop::centred(int pixelWidth, int pixelHeight)
{
    return {double(pixelWidth), double(pixelHeight), 1, pixelWidth * 0.5, pixelHeight * 0.5};
}

double PetPhotoCrop::baseWidth() const
{
    return std::min(imageWidth, imageHeight * aspect);
}

double PetPhotoCrop::cropWidth() const
{
    return baseWidth() / zoom;
}

double PetPhotoCrop::cropHeight() const
{
    return cropWidth() / aspect;
}

double PetPhotoCrop::largestZoom() const
{
    // The outer max wins for small images: a base width of 1280 allows zoom 4, while one of 240
    // gives 0.75 and so 1.
    return std::max(1.0, std::min(baseWidth() / petPhotoCropMinimumWidth, petPhotoCropMaximumZoom));
}

PetPhotoCrop PetPhotoCrop::clamped() const
{
    PetPhotoCrop result = *this;
    // The zoom comes first because the half sizes that bound the centre depend on it.
    result.zoom = std::min(largestZoom(), std::max(zoom, 1.0));
    const double halfWidth = result.cropWidth() / 2;
    const double halfHeight = result.cropHeight() / 2;
    result.centerX = std::min(imageWidth - halfWidth, std::max(centerX, halfWidth));
    result.centerY = std::min(imageHeight - halfHeight, std::max(centerY, halfHeight));
    return result;
}

int PetPhotoCrop::outputWidth() const
{
    const double width = std::floor(cropWidth());
    if (width < 640)
        return 640;
    return int(std::min(petPhotoCropFloor4(width), 1600.0));
}

QRect PetPhotoCrop::pixelRect(double scale, int decodedWidth, int decodedHeight) const
{
    // A width that is a multiple of 4 makes the height a whole number. For a 4000 by 3000 image at
    // zoom 2, centred, with scale 0.25, the width is 500 and the height 375, placed at 250, 188.
    const double width = std::max(std::min({petPhotoCropFloor4(decodedHeight * aspect),
                                            petPhotoCropFloor4(decodedWidth),
                                            petPhotoCropFloor4(cropWidth() * scale)}),
                                  4.0);
    const double height = 3 * width * 0.25;
    double x = std::round(centerX * scale - width / 2);
    double y = std::round(centerY * scale - height / 2);
    x = std::min(std::max(x, 0.0), decodedWidth - width);
    y = std::min(std::max(y, 0.0), decodedHeight - height);
    return QRect(int(x), int(y), int(width), int(height));
}
