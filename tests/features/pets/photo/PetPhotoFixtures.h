#pragma once

#include <QtCore/QByteArray>
#include <QtGui/QColor>

class QImage;

/** An image in the given format ("jpeg", "png", "bmp", ...), written in memory. */
QByteArray petPhotoEncoded(const QImage &image, const char *format);
/** A plain image, the upper half `top`, the lower half `bottom`. */
QImage petPhotoHalves(int width, int height, QColor top, QColor bottom = Qt::gray);
/** The JPEG with an EXIF segment carrying that orientation, right after its start. */
QByteArray petPhotoWithOrientation(const QByteArray &jpeg, quint16 orientation);
/** One JPEG header segment: marker, length, payload. */
QByteArray petPhotoSegment(quint8 marker, const QByteArray &payload);
