/*
 * Builds image bytes in memory so that the photo tests need no files in the repository. Images are
 * painted and encoded here, and JPEG segments are assembled byte by byte.
 */
#include "features/pets/photo/PetPhotoFixtures.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

QByteArray petPhotoEncoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Aborts the whole run, so no test goes on with empty or partial bytes.
    if (!writer.write(image))
        qFatal("fixture image not written");
    return bytes;
}

QImage petPhotoHalves(int width, int height, QColor top, QColor bottom)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(bottom);
    QPainter painter(&image);
    // Integer division gives an odd height's extra row to the bottom colour.
    painter.fillRect(0, 0, width, height / 2, top);
    return image;
}

QByteArray petPhotoSegment(quint8 marker, const QByteArray &payload)
{
    // The length field counts its own two bytes but not the marker: a 4-byte payload gives 6.
    const int length = int(payload.size()) + 2;
    QByteArray segment;
    segment.append(char(0xFF)).append(char(marker));
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    return segment + payload;
}

QByteArray petPhotoWithOrientation(const QByteArray &jpeg, quint16 orientation)
{
    // Big-endian TIFF header, one IFD with the orientation tag (0x0112, SHORT, count 1).
    QByteArray exif("Exif\0\0MM\0\x2A\0\0\0\x08", 14);
    exif.append(QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01", 10));
    // A SHORT fills the first two bytes of the four-byte value field; the rest is padding.
    exif.append(char(orientation >> 8)).append(char(orientation & 0xFF)).append(QByteArray(2, 0));
    exif.append(QByteArray(4, 0));
    return jpeg.left(2) + petPhotoSegment(0xE1, exif) + jpeg.mid(2);
}
