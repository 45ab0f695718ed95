/*
 * Decodes the picked image no larger than needed, cuts out the crop, converts it to sRGB and
 * searches for an encoding that fits the byte limit. `render` hands `fit` a callback around
 * `encode`, so the search itself knows nothing of images. Each attempt scales the same cut afresh,
 * so losses do not add up from one attempt to the next.
 */
#include "features/pets/photo/PetPhotoRenderer.h"

#include "features/pets/photo/PetPhotoCrop.h"
#include "features/pets/photo/PetPhotoError.h"
#include "features/pets/photo/PetPhotoJPEG.h"
#include "features/pets/photo/PetPhotoSource.h"

#include <QtCore/QBuffer>
#include <QtGui/QColorSpace>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

PetPhotoOutput PetPhotoRenderer::render(const PetPhotoSource &source, const PetPhotoCrop &requested)
{
    const PetPhotoCrop crop = requested.clamped();
    const int outputWidth = crop.outputWidth();
    // A quarter more than the output needs, never more than the full image.
    const double factor = std::min(outputWidth / crop.cropWidth() * 1.25, 1.0);
    const int maxPixelSize =
        int(std::ceil(factor * std::max(source.pixelWidth(), source.pixelHeight())));
    const QImage decoded = source.orientedImage(maxPixelSize);
    // The crop is measured against `imageWidth`, so its rectangle must shrink with the decode:
    // 2000 decoded pixels for an image width of 4000 give a scale of 0.5.
    const double scale = decoded.width() / crop.imageWidth;
    QImage cut = decoded.copy(crop.pixelRect(scale, decoded.width(), decoded.height()));
    if (cut.isNull())
        throw PetPhotoError(PetPhotoError::Kind::Unreadable);
    // Alpha is kept here because `encode` still needs it to blend onto white.
    cut.convertTo(cut.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The written file names no colour space, so the pixels themselves must be sRGB by then. An
    // image without a valid colour space passes unchanged.
    if (cut.colorSpace().isValid() && cut.colorSpace() != QColorSpace(QColorSpace::SRgb))
        cut.convertToColorSpace(QColorSpace::SRgb);
    return fit(outputWidth, [&cut](int width, double quality) { return encode(cut, width, quality); });
}

PetPhotoOutput PetPhotoRenderer::encode(const QImage &image, int width, double quality)
{
    const int height = width * 3 / 4;
    // The height is already fixed at 3/4 of the width, 1050 for 1400, so a cut that is a pixel off
    // 4:3 is stretched to fit.
    const QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(width, height, QImage::Format_RGB32);
    if (scaled.isNull() || canvas.isNull())
        throw PetPhotoError(PetPhotoError::Kind::CannotEncode);
    // Transparent pixels become white; the canvas carries no colour space, so none is written.
    canvas.fill(Qt::white);
    {
        // The scope ends the painter before the canvas is written.
        QPainter painter(&canvas);
        painter.drawImage(0, 0, scaled);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(int(std::lround(quality * 100)));
    if (!writer.write(canvas))
        throw PetPhotoError(PetPhotoError::Kind::CannotEncode);
    buffer.close();
    return {PetPhotoJPEG::scrub(bytes), width, height, quality};
}

PetPhotoOutput PetPhotoRenderer::fit(int outputWidth, const Encoder &encode)
{
    for (const double quality : qualities) {
        PetPhotoOutput output = encode(outputWidth, quality);
        if (output.jpeg.size() <= maximumByteCount)
            return output;
    }
    for (const int width : fallbackWidths) {
        // Only real reductions are tried: an output width of 1200 goes on to 1000 and 800, while
        // 800 or less has no fallback.
        if (width >= outputWidth)
            continue;
        PetPhotoOutput output = encode(width, fallbackQuality);
        if (output.jpeg.size() <= maximumByteCount)
            return output;
    }
    throw PetPhotoError(PetPhotoError::Kind::CannotEncode);
}
