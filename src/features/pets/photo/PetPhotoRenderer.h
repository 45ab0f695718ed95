#pragma once

#include "features/pets/photo/PetPhotoOutput.h"

#include <array>
#include <functional>

class PetPhotoSource;
struct PetPhotoCrop;
class QImage;

/** Turns a picked image and its crop into the JPEG that is uploaded. Stateless; any thread. */
class PetPhotoRenderer
{
public:
    static constexpr std::array<double, 5> qualities{0.82, 0.76, 0.70, 0.62, 0.54};
    static constexpr std::array<int, 4> fallbackWidths{1400, 1200, 1000, 800};
    static constexpr double fallbackQuality = 0.70;
    static constexpr qsizetype maximumByteCount = 1'500'000;

    using Encoder = std::function<PetPhotoOutput(int width, double quality)>;

    PetPhotoRenderer() = delete;

    /** Throws PetPhotoError: Unreadable when decoding or cutting fails, CannotEncode otherwise. */
    static PetPhotoOutput render(const PetPhotoSource &source, const PetPhotoCrop &crop);
    /** Scales a 4:3 image to `width` on white and encodes it as a scrubbed JPEG. */
    static PetPhotoOutput encode(const QImage &image, int width, double quality);
    /**
     * The first encode within the byte limit: every quality at `outputWidth`, then the smaller
     * fallback widths. Throws PetPhotoError (CannotEncode) when none fits.
     */
    static PetPhotoOutput fit(int outputWidth, const Encoder &encode);
};
