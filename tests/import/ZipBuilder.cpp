/*
 * Builds ZIP archives in memory and checks how the reader fails on them. Files queue up in m_files
 * through add(), and build() walks them in order, growing the local part and the central directory
 * side by side, then appends the directory and the end record. It leaves the builder unchanged, so
 * one set of files can be built again with another End. zipFailure reads such bytes whole and
 * through readerOf, and insists on the same outcome each time.
 */
#include "ZipBuilder.h"

#include "import/archive/CRC32.h"

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

void putU16(QByteArray &out, quint16 value)
{
    // Low byte first, as ZIP stores its numbers: 0x1234 goes out as 34 12.
    out.append(char(value & 0xFF)).append(char(value >> 8));
}

void putU32(QByteArray &out, quint32 value)
{
    putU16(out, quint16(value & 0xFFFF));
    putU16(out, quint16(value >> 16));
}

} // namespace

ZipBuilder &ZipBuilder::add(File file)
{
    m_files.append(std::move(file));
    return *this;
}

ZipBuilder &ZipBuilder::file(const QString &name, const QByteArray &data, quint16 method)
{
    File entry;
    entry.name = name.toUtf8();
    entry.data = data;
    entry.method = method;
    return add(std::move(entry));
}

ZipBuilder &ZipBuilder::directory(const QString &name)
{
    File entry;
    entry.name = name.toUtf8();
    entry.method = stored;
    return add(std::move(entry));
}

QByteArray ZipBuilder::deflateRaw(QByteArrayView data)
{
    z_stream stream{};
    // Negative window bits make zlib write a bare DEFLATE stream, without the zlib header and
    // checksum, which is what a ZIP entry holds.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound covers the worst case for this size, so a single Z_FINISH call can end the
    // stream; the spare room is cut off by total_out.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    // Freeing zlib's state before the result is checked keeps the throw below from leaking it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

QByteArray ZipBuilder::build() const
{
    return build(End());
}

QByteArray ZipBuilder::build(const End &end) const
{
    QByteArray archive;
    QByteArray directory;
    for (const File &file : m_files) {
        const QByteArray payload = file.payload.value_or(
            file.method == deflated && !file.data.isEmpty() ? deflateRaw(file.data) : file.data);
        // The CRC covers the uncompressed data, not the payload, so overriding the payload leaves
        // it as it was.
        const quint32 crc = file.crc32.value_or(CRC32::checksum(file.data));
        const quint32 compressedSize = file.compressedSize.value_or(quint32(payload.size()));
        const quint32 uncompressedSize = file.uncompressedSize.value_or(quint32(file.data.size()));
        // Taken before this entry's header is appended, so it is where that header starts; an
        // override changes only the directory's copy and does not move the entry.
        const quint32 localOffset = file.localHeaderOffset.value_or(quint32(archive.size()));
        const quint16 flags = file.flags | (file.dataDescriptor ? 0x0008 : 0);

        putU32(archive, 0x04034B50);
        putU16(archive, 20);
        putU16(archive, flags);
        putU16(archive, file.method);
        putU32(archive, 0); // time and date
        // With a descriptor, the local header holds zeros and the values follow the payload; the
        // directory below gets them in either case.
        putU32(archive, file.dataDescriptor ? 0 : crc);
        putU32(archive, file.dataDescriptor ? 0 : compressedSize);
        putU32(archive, file.dataDescriptor ? 0 : uncompressedSize);
        putU16(archive, quint16(file.name.size()));
        putU16(archive, quint16(file.localExtra.size()));
        archive.append(file.name).append(file.localExtra).append(payload);
        if (file.dataDescriptor) {
            putU32(archive, 0x08074B50);
            putU32(archive, crc);
            putU32(archive, compressedSize);
            putU32(archive, uncompressedSize);
        }

        putU32(directory, 0x02014B50);
        putU16(directory, file.versionMadeBy);
        putU16(directory, 20);
        putU16(directory, flags);
        putU16(directory, file.method);
        putU32(directory, 0);
        putU32(directory, crc);
        putU32(directory, compressedSize);
        putU32(directory, uncompressedSize);
        putU16(directory, quint16(file.name.size()));
        putU16(directory, 0); // extra
        putU16(directory, 0); // comment
        putU16(directory, 0); // disk
        putU16(directory, 0); // internal attributes
        putU32(directory, file.externalAttributes);
        putU32(directory, localOffset);
        directory.append(file.name);
    }
    // Measured before the directory is appended: two entries of 100 and 50 bytes put the directory
    // at 150.
    const quint32 directoryOffset = quint32(archive.size());
    archive.append(directory);
    const quint16 count = quint16(m_files.size());
    putU32(archive, 0x06054B50);
    putU16(archive, end.diskNumber);
    putU16(archive, end.directoryDisk);
    putU16(archive, end.recordsOnDisk.value_or(count));
    putU16(archive, end.totalRecords.value_or(count));
    putU32(archive, end.directorySize.value_or(quint32(directory.size())));
    putU32(archive, end.directoryOffset.value_or(directoryOffset));
    putU16(archive, quint16(end.comment.size()));
    archive.append(end.comment).append(end.trailing);
    return archive;
}

ZipArchive::ReadAt readerOf(const QByteArray &data)
{
    // The lambda holds its own QByteArray, whose shared bytes live as long as the reader does,
    // even when the caller's array is gone.
    return [data](qint64 offset, char *into, qint64 length) {
        // A read out of range throws a type other than Failure, so zipFailure lets it through
        // instead of returning it as the archive's failure.
        if (offset < 0 || length < 0 || offset + length > data.size())
            throw std::out_of_range("a read outside the archive");
        std::copy_n(data.constData() + offset, length, into);
    };
}

std::optional<ZipArchive::Failure> zipFailure(const QByteArray &data, const ZipArchive::Limits &limits)
{
    const auto failureOf = [](const std::function<void()> &read) -> std::optional<ZipArchive::Failure> {
        try {
            read();
        } catch (const ZipArchive::Failure &failure) {
            return failure;
        }
        return std::nullopt;
    };
    const std::optional<ZipArchive::Failure> inMemory = failureOf([&] { const ZipArchive archive(data, limits); });
    // Read piece by piece, with every file kept or none, the same bytes fail the same way; a
    // test that meets a difference fails on the exception.
    for (const bool keepAll : {true, false}) {
        const std::optional<ZipArchive::Failure> inPieces = failureOf([&] {
            const ZipArchive archive(data.size(), readerOf(data), limits, [keepAll](const QString &) { return keepAll; });
        });
        if (inPieces != inMemory)
            throw std::logic_error("read piece by piece, the archive fails otherwise than in memory");
    }
    return inMemory;
}

// GoogleTest calls this to show a Failure in the message of a failed assertion.
void PrintTo(const ZipArchive::Failure &failure, std::ostream *out)
{
    *out << "Failure(" << failure.code() << ", \"" << failure.path().toStdString() << "\", "
         << failure.method() << ')';
}
