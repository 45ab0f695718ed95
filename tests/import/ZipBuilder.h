#pragma once

#include "import/archive/ZipArchive.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <ostream>

/**
 * Writes ZIP archives in memory for tests, with every field that the reader checks open to
 * being set wrong on purpose. Unset overrides give a well-formed archive.
 */
class ZipBuilder
{
public:
    static constexpr quint16 stored = 0;
    static constexpr quint16 deflated = 8;

    struct File
    {
        /** Stored as these bytes; a trailing "/" makes a directory record. */
        QByteArray name;
        QByteArray data;
        quint16 method = deflated;
        quint16 flags = 0;
        /** High byte 3 is a UNIX host. */
        quint16 versionMadeBy = 20;
        quint32 externalAttributes = 0;
        /** Sizes and CRC after the data instead of in the local header (flag bit 3). */
        bool dataDescriptor = false;
        /** An extra field of the local header only, as Info-ZIP writes them. */
        QByteArray localExtra;
        /** The bytes written as the entry's data; by default data, deflated for method 8. */
        std::optional<QByteArray> payload;
        std::optional<quint32> crc32;
        std::optional<quint32> compressedSize;
        std::optional<quint32> uncompressedSize;
        std::optional<quint32> localHeaderOffset;
    };

    struct End
    {
        quint16 diskNumber = 0;
        quint16 directoryDisk = 0;
        std::optional<quint16> recordsOnDisk;
        std::optional<quint16> totalRecords;
        std::optional<quint32> directorySize;
        std::optional<quint32> directoryOffset;
        QByteArray comment;
        /** Bytes after the end record that its comment length does not cover. */
        QByteArray trailing;
    };

    ZipBuilder &add(File file);
    /** A file with a UTF-8 name. */
    ZipBuilder &file(const QString &name, const QByteArray &data, quint16 method = deflated);
    ZipBuilder &directory(const QString &name);

    QByteArray build() const;
    QByteArray build(const End &end) const;

    /** Raw DEFLATE (no zlib wrapper), ended with a final block. */
    static QByteArray deflateRaw(QByteArrayView data);

private:
    QList<File> m_files;
};

/** Reads pieces of `data` as a file of those bytes would be read. */
ZipArchive::ReadAt readerOf(const QByteArray &data);

/**
 * The failure the reader throws for these bytes, or nothing when it reads them; reading them
 * piece by piece must fail the same way.
 */
std::optional<ZipArchive::Failure> zipFailure(const QByteArray &data, const ZipArchive::Limits &limits);

void PrintTo(const ZipArchive::Failure &failure, std::ostream *out);
