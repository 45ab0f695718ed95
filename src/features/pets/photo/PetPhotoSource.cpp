#include "features/pets/photo/PetPhotoSource.h"

#include "features/pets/photo/PetPhotoCrop.h"
#include "features/pets/photo/PetPhotoError.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Qt on Linux has no HEIF decoder, so these files are named instead of called unreadable.
bool petPhotoSourceIsHeif(const QByteArray &data)
{
    if (data.size() < 16 || data.mid(4, 4) != "ftyp")
        return false;
    const quint32 boxSize = (quint32(quint8(data[0])) << 24) | (quint32(quint8(data[1])) << 16)
                            | (quint32(quint8(data[2])) << 8) | quint32(quint8(data[3]));
    // A real brand list is short; a forged box size must not make us walk the whole file.
    const qsizetype end = std::min<qsizetype>({data.size(), std::max<quint32>(boxSize, 16), 1024});
    static constexpr QByteArrayView brands[] = {"heic", "heix", "hevc", "heim", "heis", "mif1", "msf1", "avif"};
    const QByteArrayView bytes(data);
    // The major brand at 8, then the compatible brands after the minor version.
    for (qsizetype at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        if (std::find(std::begin(brands), std::end(brands), bytes.sliced(at, 4)) != std::end(brands))
            return true;
    }
    return false;
}

struct PetPhotoSourceReader
{
    QBuffer buffer;
    QImageReader reader;

    explicit PetPhotoSourceReader(const QByteArray &data, const QByteArray &format = {})
    {
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        if (!format.isEmpty())
            reader.setFormat(format);
        reader.setAutoTransform(true);
    }
};

} // namespace

PetPhotoSource::PetPhotoSource(QByteArray data)
    : m_data(std::move(data))
{
    if (m_data.size() > maximumByteCount)
        throw PetPhotoError(PetPhotoError::Kind::FileTooLarge);
    if (petPhotoSourceIsHeif(m_data))
        throw PetPhotoError(PetPhotoError::Kind::HeicUnsupported);
    PetPhotoSourceReader source(m_data);
    QImageReader &reader = source.reader;
    if (!reader.canRead())
        throw PetPhotoError(PetPhotoError::Kind::Unreadable);
    m_typeIdentifier = QString::fromLatin1(reader.format());
    QSize stored = reader.size();
    if (!stored.isValid()) {
        // A format that cannot tell its size without decoding; the allocation limit still holds.
        const QImage image = reader.read();
        if (image.isNull())
            throw PetPhotoError(PetPhotoError::Kind::Unreadable);
        stored = image.size();
    } else if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
        stored.transpose();
    }
    if (stored.width() < 1 || stored.height() < 1 || m_typeIdentifier.isEmpty())
        throw PetPhotoError(PetPhotoError::Kind::Unreadable);
    if (qint64(stored.width()) * stored.height() > maximumPixelCount)
        throw PetPhotoError(PetPhotoError::Kind::PictureTooLarge);
    if (std::min(double(stored.width()), stored.height() * PetPhotoCrop::aspect) < 320)
        throw PetPhotoError(PetPhotoError::Kind::TooSmall);
    m_pixelWidth = stored.width();
    m_pixelHeight = stored.height();
}

PetPhotoSource PetPhotoSource::contentsOf(const QString &path)
{
    const QFileInfo info(path);
    // Directories, pipes and devices are no photos; a pipe would also block the read.
    if (!info.isFile() || info.isDir())
        throw PetPhotoError(PetPhotoError::Kind::Unreadable);
    if (info.size() > maximumByteCount)
        throw PetPhotoError(PetPhotoError::Kind::FileTooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PetPhotoError(PetPhotoError::Kind::Unreadable);
    // One byte more than allowed tells a file that grew since the size check.
    QByteArray data = file.read(maximumByteCount + 1);
    if (file.error() != QFileDevice::NoError)
        throw PetPhotoError(PetPhotoError::Kind::Unreadable);
    return PetPhotoSource(std::move(data));
}

QImage PetPhotoSource::orientedImage(int maxPixelSize) const
{
    PetPhotoSourceReader source(m_data, m_typeIdentifier.toLatin1());
    QImageReader &reader = source.reader;
    const int limit = std::max(maxPixelSize, 1);
    const QSize stored = reader.size();
    // The scaled size is in stored orientation; the longer side is the same either way.
    if (stored.isValid() && std::max(stored.width(), stored.height()) > limit) {
        const double factor = double(limit) / std::max(stored.width(), stored.height());
        reader.setScaledSize(QSize(std::clamp(int(std::lround(stored.width() * factor)), 1, limit),
                                   std::clamp(int(std::lround(stored.height() * factor)), 1, limit)));
    }
    QImage image = reader.read();
    if (image.isNull())
        throw PetPhotoError(PetPhotoError::Kind::Unreadable);
    if (std::max(image.width(), image.height()) > limit)
        image = image.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void PetPhotoSource::installDecodeCeiling()
{
    // Qt knows only one limit for the whole process; it is set once here, before any decode
    // thread runs, and each reader checks the size its header announces against its own cap.
    QImageReader::setAllocationLimit(decodeCeilingMB);
}
