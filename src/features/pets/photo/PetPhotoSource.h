#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QImage;

/**
 * A picked image that can become a pet photo: its bytes, the format the image reader found in
 * them and its upright size. Immutable, so it may be handed to any thread.
 */
class PetPhotoSource
{
public:
    static constexpr qint64 maximumByteCount = 157'286'400;
    /**
     * The largest picture decoded at all, picked or stored, refused from its header before
     * anything is decoded. Above what phones sold as 64 megapixels take (9248 × 6936).
     */
    static constexpr qint64 maximumPixelCount = 100'000'000;
    /** Room for the largest accepted image as RGB32. */
    static constexpr int decodeCeilingMB = 512;
    static_assert(maximumPixelCount * 4 <= qint64(decodeCeilingMB) * 1024 * 1024);
    /** Sets Qt's process-wide decode limit; called once at start-up. */
    static void installDecodeCeiling();

    /** Throws PetPhotoError. */
    explicit PetPhotoSource(QByteArray data);
    /** Reads a regular file, refused by its size before it is read. Throws PetPhotoError. */
    static PetPhotoSource contentsOf(const QString &path);

    const QByteArray &data() const { return m_data; }
    /** The reader's format name ("jpeg", "png", "webp", ...). */
    const QString &typeIdentifier() const { return m_typeIdentifier; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }

    /**
     * Decodes upright (stored orientation applied), with the longer side at most `maxPixelSize`
     * pixels; never enlarged. Throws PetPhotoError (Unreadable).
     */
    QImage orientedImage(int maxPixelSize) const;

private:
    QByteArray m_data;
    QString m_typeIdentifier;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
};
