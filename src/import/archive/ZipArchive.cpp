#include "import/archive/ZipArchive.h"

#include "base/app/AppIdentity.h"
#include "base/text/UnicodeText.h"
#include "base/thread/OffThread.h"
#include "import/archive/StrictUtf8.h"

#include <QtCore/QSet>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Kind = ZipArchive::Failure::Kind;

constexpr quint32 endSignature = 0x06054B50;
constexpr quint32 centralSignature = 0x02014B50;
constexpr quint32 localSignature = 0x04034B50;
constexpr qint64 endRecordSize = 22;
constexpr qint64 centralHeaderSize = 46;
constexpr qint64 localHeaderSize = 30;
constexpr qint64 maxCommentSize = 65'535;
constexpr quint32 zip64Marker32 = 0xFFFFFFFF;
constexpr quint16 zip64Marker16 = 0xFFFF;
constexpr quint16 methodStored = 0;
constexpr quint16 methodDeflate = 8;
constexpr quint16 hostUnix = 3;
constexpr quint32 unixFileTypeMask = 0xF000'0000;
constexpr quint32 unixSymbolicLink = 0xA000'0000;

[[noreturn]] void fail(Kind kind, const QString &path = {}, quint16 method = 0)
{
    throw ZipArchive::Failure(kind, path, method);
}

/** Whether `length` bytes at `offset` lie inside `size` bytes. */
bool fitsWithin(qint64 size, qint64 offset, qint64 length)
{
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

/**
 * Bounds-checked little-endian reads over the archive bytes, or over a piece of them that
 * begins at `base`; offsets are counted from the archive's start either way.
 */
class Bytes
{
public:
    explicit Bytes(QByteArrayView data, qint64 base = 0) : m_data(data), m_base(base) {}

    qint64 begin() const { return m_base; }
    qint64 end() const { return m_base + m_data.size(); }

    bool fits(qint64 offset, qint64 length) const
    {
        return offset >= m_base && fitsWithin(m_data.size(), offset - m_base, length);
    }

    quint16 u16(qint64 offset) const
    {
        require(offset, 2);
        return quint16(byte(offset) | byte(offset + 1) << 8);
    }

    quint32 u32(qint64 offset) const
    {
        require(offset, 4);
        return quint32(byte(offset)) | quint32(byte(offset + 1)) << 8
            | quint32(byte(offset + 2)) << 16 | quint32(byte(offset + 3)) << 24;
    }

    QByteArrayView slice(qint64 offset, qint64 length) const
    {
        require(offset, length);
        return m_data.sliced(offset - m_base, length);
    }

private:
    void require(qint64 offset, qint64 length) const
    {
        if (!fits(offset, length))
            fail(Kind::Truncated);
    }

    quint32 byte(qint64 offset) const { return static_cast<quint8>(m_data[offset - m_base]); }

    QByteArrayView m_data;
    qint64 m_base;
};

struct CentralEntry
{
    QString path;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc32 = 0;
    qint64 compressedSize = 0;
    qint64 uncompressedSize = 0;
    qint64 localHeaderOffset = 0;
};

/** `bytes` end where the archive ends and hold at least its last endRecordSize + maxCommentSize bytes. */
qint64 findEndOfCentralDirectory(const Bytes &bytes)
{
    if (bytes.end() - bytes.begin() < endRecordSize)
        fail(Kind::NotAZipArchive);
    const qint64 lowest = std::max<qint64>(bytes.begin(), bytes.end() - endRecordSize - maxCommentSize);
    for (qint64 offset = bytes.end() - endRecordSize; offset >= lowest; --offset) {
        if (bytes.u32(offset) == endSignature)
            return offset;
    }
    fail(Kind::NotAZipArchive);
}

bool isSafePath(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    for (const QChar unit : name) {
        // Scalars below 32 and 127 are single UTF-16 units.
        if (unit.unicode() < 32 || unit.unicode() == 127)
            return false;
    }
    const QList<QStringView> pieces = QStringView(name).split(u'/');
    for (const QStringView piece : pieces) {
        if (piece.isEmpty() || piece == u"." || piece == u"..")
            return false;
    }
    // A drive letter such as "C:"; only the first piece can name a drive.
    const QStringView first = pieces.constFirst();
    return !(first.endsWith(u':') && UnicodeText::graphemeCount(first.toString()) == 2);
}

QString decodeName(QByteArrayView raw)
{
    if (std::optional<QString> text = decodeStrictUtf8(raw))
        return *std::move(text);
    return QString::fromLatin1(raw);
}

struct EndRecord
{
    quint16 records = 0;
    quint32 directoryOffset = 0;
};

EndRecord readEndRecord(const Bytes &bytes, const ZipArchive::Limits &limits)
{
    const qint64 endOffset = findEndOfCentralDirectory(bytes);
    const quint16 diskNumber = bytes.u16(endOffset + 4);
    const quint16 directoryDisk = bytes.u16(endOffset + 6);
    const quint16 recordsOnDisk = bytes.u16(endOffset + 8);
    const quint16 totalRecords = bytes.u16(endOffset + 10);
    const quint32 directorySize = bytes.u32(endOffset + 12);
    const quint32 directoryOffset = bytes.u32(endOffset + 16);

    if (directoryOffset == zip64Marker32 || directorySize == zip64Marker32 || totalRecords == zip64Marker16)
        fail(Kind::UnsupportedZip64);
    if (diskNumber != 0 || directoryDisk != 0 || recordsOnDisk != totalRecords)
        fail(Kind::MultiDiskArchive);
    if (recordsOnDisk > limits.maxEntries)
        fail(Kind::TooManyEntries);
    if (qint64(directoryOffset) + qint64(directorySize) > endOffset)
        fail(Kind::Truncated);
    return {recordsOnDisk, directoryOffset};
}

/** `bytes` hold the archive from the directory's start to its end. */
QList<CentralEntry> readCentralDirectory(const Bytes &bytes, const EndRecord &end)
{
    QList<CentralEntry> kept;
    kept.reserve(end.records);
    QSet<QString> seenNames;
    qint64 offset = end.directoryOffset;
    for (int record = 0; record < end.records; ++record) {
        if (bytes.u32(offset) != centralSignature)
            fail(Kind::Truncated);
        const quint16 madeBy = bytes.u16(offset + 4);
        const quint16 flags = bytes.u16(offset + 8);
        const quint16 method = bytes.u16(offset + 10);
        const quint32 crc = bytes.u32(offset + 16);
        const quint32 compressedSize = bytes.u32(offset + 20);
        const quint32 uncompressedSize = bytes.u32(offset + 24);
        const quint16 nameLength = bytes.u16(offset + 28);
        const quint16 extraLength = bytes.u16(offset + 30);
        const quint16 commentLength = bytes.u16(offset + 32);
        const quint32 externalAttributes = bytes.u32(offset + 38);
        const quint32 localHeaderOffset = bytes.u32(offset + 42);

        QString name = decodeName(bytes.slice(offset + centralHeaderSize, nameLength));
        offset += centralHeaderSize + nameLength + extraLength + commentLength;

        if (compressedSize == zip64Marker32 || uncompressedSize == zip64Marker32
            || localHeaderOffset == zip64Marker32)
            fail(Kind::UnsupportedZip64);
        const bool isDirectory = name.endsWith(u'/');
        if (isDirectory)
            name.chop(1);
        if (!isSafePath(name))
            fail(Kind::UnsafePath, name);
        if ((madeBy >> 8) == hostUnix && (externalAttributes & unixFileTypeMask) == unixSymbolicLink)
            fail(Kind::SymbolicLink, name);
        if (flags & 0x0001)
            fail(Kind::EncryptedEntry, name);
        if (isDirectory)
            continue;
        // Canonically equivalent spellings (NFC against NFD) name the same file.
        const QString key = name.normalized(QString::NormalizationForm_C);
        if (seenNames.contains(key))
            fail(Kind::DuplicatePath, name);
        seenNames.insert(key);
        kept.append({std::move(name), flags, method, crc, compressedSize, uncompressedSize,
                     localHeaderOffset});
    }
    return kept;
}

/** Every limit that bounds memory, for every file, before anything is inflated. */
void checkLimits(const QList<CentralEntry> &entries, const ZipArchive::Limits &limits)
{
    qint64 total = 0;
    for (const CentralEntry &entry : entries) {
        if (entry.uncompressedSize > limits.maxEntryBytes)
            fail(Kind::EntryTooLarge, entry.path);
        total += entry.uncompressedSize;
        if (total > limits.maxTotalBytes)
            fail(Kind::TotalSizeTooLarge);
        if (entry.uncompressedSize > limits.ratioCheckThreshold) {
            const qint64 ratio = entry.compressedSize > 1 ? entry.uncompressedSize / entry.compressedSize
                                                          : entry.uncompressedSize;
            if (ratio > limits.maxCompressionRatio)
                fail(Kind::SuspiciousCompressionRatio, entry.path);
        }
    }
}

/** One raw-DEFLATE decoder, reset for every entry instead of set up anew. */
class Inflater
{
public:
    Inflater()
    {
        // Negative window bits: raw DEFLATE without a zlib or gzip wrapper.
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    /**
     * Decodes into `output`, which holds exactly the declared size; true when the stream
     * ends exactly when it is full, neither short nor cut off.
     */
    bool inflateInto(QByteArrayView compressed, char *output, qint64 size)
    {
        start(compressed);
        m_stream.next_out = reinterpret_cast<Bytef *>(output);
        m_stream.avail_out = uInt(size);
        return ::inflate(&m_stream, Z_FINISH) == Z_STREAM_END && m_stream.avail_out == 0;
    }

    /** Hands out the stored bytes piece by piece; an empty piece when there are none left. */
    using Input = std::function<QByteArrayView()>;

    /**
     * Decodes through a small buffer that is used over and over, as `unzip -p` does, and
     * gives the CRC-32 of the output; nothing when the stream does not yield exactly `size`
     * bytes. Checking an entry this way touches no fresh memory, which on some machines costs
     * more than the decoding itself.
     */
    std::optional<quint32> checksum(const Input &next, qint64 size, QByteArray &buffer)
    {
        start({});
        bool inputEnded = false;
        quint32 crc = 0;
        qint64 produced = 0;
        while (true) {
            if (m_stream.avail_in == 0 && !inputEnded) {
                const QByteArrayView piece = next();
                inputEnded = piece.isEmpty();
                m_stream.next_in = reinterpret_cast<const Bytef *>(piece.data());
                m_stream.avail_in = uInt(piece.size());
            }
            // Never more room than the declared size leaves, so a longer stream stalls.
            const qint64 room = std::min<qint64>(buffer.size(), size - produced);
            m_stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            m_stream.avail_out = uInt(room);
            const int status = ::inflate(&m_stream, Z_NO_FLUSH);
            const qint64 written = room - qint64(m_stream.avail_out);
            crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(buffer.constData()), z_size_t(written)));
            produced += written;
            if (status == Z_STREAM_END)
                return produced == size ? std::optional(crc) : std::nullopt;
            if (status == Z_OK)
                continue;
            // Z_BUF_ERROR: no progress was possible. With its piece used up the stream may
            // only need the next one; otherwise the input ran out or the output would pass the
            // declared size.
            if (status == Z_BUF_ERROR && m_stream.avail_in == 0 && !inputEnded)
                continue;
            return std::nullopt;
        }
    }

private:
    void start(QByteArrayView compressed)
    {
        inflateReset(&m_stream);
        m_stream.next_in = reinterpret_cast<const Bytef *>(compressed.data());
        // Sizes come from 32-bit fields, so they fit zlib's counters.
        m_stream.avail_in = uInt(compressed.size());
    }

    z_stream m_stream{};
};

/**
 * Setting a decoder up costs more than inflating a small page, and a reader asks for
 * thousands of them in a row: one per thread, reset for every entry.
 */
Inflater &threadInflater()
{
    thread_local Inflater inflater;
    return inflater;
}

/** Where an entry's stored bytes begin, from its local header in `header`. */
qint64 storedStart(const Bytes &header, const CentralEntry &entry)
{
    if (header.u32(entry.localHeaderOffset) != localSignature)
        fail(Kind::CorruptEntry, entry.path);
    const quint16 nameLength = header.u16(entry.localHeaderOffset + 26);
    const quint16 extraLength = header.u16(entry.localHeaderOffset + 28);
    return entry.localHeaderOffset + localHeaderSize + nameLength + extraLength;
}

/** Checks the stored bytes that `next` hands out against the entry's method, size and CRC-32. */
void checkStored(const CentralEntry &entry, const Inflater::Input &next, Inflater &inflater, QByteArray &buffer)
{
    quint32 crc = 0;
    switch (entry.method) {
    case methodDeflate:
        // An empty file runs no decoder; its CRC must then be 0.
        if (entry.uncompressedSize > 0) {
            const std::optional<quint32> inflated = inflater.checksum(next, entry.uncompressedSize, buffer);
            if (!inflated)
                fail(Kind::CorruptEntry, entry.path);
            crc = *inflated;
        }
        break;
    case methodStored:
        if (entry.compressedSize != entry.uncompressedSize)
            fail(Kind::CorruptEntry, entry.path);
        for (QByteArrayView piece = next(); !piece.isEmpty(); piece = next())
            crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(piece.data()), z_size_t(piece.size())));
        break;
    default:
        fail(Kind::UnsupportedCompression, entry.path, entry.method);
    }
    if (crc != entry.crc32)
        fail(Kind::ChecksumMismatch, entry.path);
}

/** Hands out `bytes` as one piece. */
Inflater::Input whole(QByteArrayView bytes)
{
    return [bytes, given = false]() mutable {
        const QByteArrayView piece = given ? QByteArrayView() : bytes;
        given = true;
        return piece;
    };
}

/** Checks one entry's local header, size and CRC-32; gives where its stored bytes lie. */
QByteArrayView checkedEntryBytes(const Bytes &bytes, const CentralEntry &entry, Inflater &inflater,
                                 QByteArray &buffer)
{
    const QByteArrayView stored = bytes.slice(storedStart(bytes, entry), entry.compressedSize);
    checkStored(entry, whole(stored), inflater, buffer);
    return stored;
}

/**
 * Checks one entry of an archive read piece by piece, as checkedEntryBytes does. A kept entry's
 * stored bytes are read into a buffer of their own and given back; any other's go through
 * `input`, a small buffer used over and over.
 */
QByteArray checkedFileEntry(qint64 size, const ZipArchive::ReadAt &readAt, const CentralEntry &entry,
                            bool keep, Inflater &inflater, QByteArray &buffer, QByteArray &input)
{
    // Only what the archive has of the local header is read, so that a header cut short fails
    // as it does in memory.
    std::array<char, localHeaderSize> header{};
    const qint64 headerStart = entry.localHeaderOffset;
    const qint64 headerLength = std::clamp<qint64>(size - headerStart, 0, localHeaderSize);
    if (headerLength > 0)
        readAt(headerStart, header.data(), headerLength);
    const qint64 start = storedStart(Bytes(QByteArrayView(header.data(), headerLength), headerStart), entry);
    if (!fitsWithin(size, start, entry.compressedSize))
        fail(Kind::Truncated);

    if (keep) {
        QByteArray stored(entry.compressedSize, Qt::Uninitialized);
        if (!stored.isEmpty())
            readAt(start, stored.data(), stored.size());
        checkStored(entry, whole(stored), inflater, buffer);
        return stored;
    }
    qint64 done = 0;
    checkStored(entry, [&]() -> QByteArrayView {
        const qint64 length = std::min<qint64>(input.size(), entry.compressedSize - done);
        if (length <= 0)
            return {};
        readAt(start + done, input.data(), length);
        done += length;
        return QByteArrayView(input.constData(), length);
    }, inflater, buffer);
    return {};
}

/**
 * Calls check(i) for every entry on several cores at once, the largest first so that no large
 * one is left alone at the end; the first failing one in archive order is thrown, as checking
 * them in order would.
 */
template <typename Check>
void checkEntries(const QList<CentralEntry> &central, const Check &check)
{
    OffThread::forEachIndexLargestFirst(
        central.size(), [&central](qsizetype i) { return central[i].compressedSize; }, check,
        OffThread::wideLoopThreads());
}

/** The buffer each thread decodes entries into. */
QByteArray &threadOutput()
{
    thread_local QByteArray buffer(64 * 1024, Qt::Uninitialized);
    return buffer;
}

} // namespace

ZipArchive::Entry::Entry(QString path, QByteArray data)
    : m_path(std::move(path)), m_source(std::move(data)), m_storedSize(m_source.size()),
      m_size(m_source.size())
{
}

QByteArray ZipArchive::Entry::data() const
{
    if (!m_deflated) {
        // A file's own bytes are shared, not copied.
        if (m_offset == 0 && m_storedSize == m_source.size())
            return m_source;
        return m_source.sliced(m_offset, m_storedSize);
    }
    if (m_size == 0)
        return {};
    // The buffer has the declared size and is never grown.
    QByteArray output(m_size, Qt::Uninitialized);
    // The same bytes decoded without fault when the archive was read.
    if (!threadInflater().inflateInto(QByteArrayView(m_source).sliced(m_offset, m_storedSize), output.data(), m_size))
        fail(Kind::CorruptEntry, m_path);
    return output;
}

ZipArchive::Entry ZipArchive::Entry::renamed(QString path) const
{
    Entry entry = *this;
    entry.m_path = std::move(path);
    return entry;
}

ZipArchive::Entry ZipArchive::Entry::detached() const
{
    // One that holds only its own bytes already shares them.
    if (m_offset == 0 && m_storedSize == m_source.size())
        return *this;
    Entry entry = *this;
    entry.m_source = QByteArray(m_source.constData() + m_offset, m_storedSize);
    entry.m_offset = 0;
    return entry;
}

ZipArchive::Failure::Failure(Kind kind, QString path, quint16 method)
    : m_kind(kind), m_path(std::move(path)), m_method(method)
{
}

QString ZipArchive::Failure::domain() const
{
    return AppIdentity::errorDomain(".ZipArchive"_L1);
}

int ZipArchive::Failure::code() const
{
    return int(m_kind);
}

ZipArchive::ZipArchive(const QByteArray &data, const Limits &limits)
{
    if (data.size() > limits.maxArchiveBytes)
        fail(Kind::ArchiveTooLarge);
    const Bytes bytes(data);
    const QList<CentralEntry> central = readCentralDirectory(bytes, readEndRecord(bytes, limits));
    checkLimits(central, limits);
    std::vector<QByteArrayView> storedBytes(size_t(central.size()));
    checkEntries(central, [&](qsizetype i) {
        storedBytes[size_t(i)] = checkedEntryBytes(bytes, central[i], threadInflater(), threadOutput());
    });
    QList<Entry> entries;
    entries.reserve(central.size());
    for (qsizetype i = 0; i < central.size(); ++i) {
        const CentralEntry &read = central[i];
        const QByteArrayView stored = storedBytes[size_t(i)];
        Entry entry;
        entry.m_path = read.path;
        entry.m_source = data;
        entry.m_offset = stored.data() - data.constData();
        entry.m_storedSize = stored.size();
        entry.m_size = read.uncompressedSize;
        entry.m_deflated = read.method == methodDeflate;
        entries.append(std::move(entry));
    }
    m_entries = std::move(entries);
}

ZipArchive::ZipArchive(const QByteArray &data) : ZipArchive(data, Limits())
{
}

ZipArchive::ZipArchive(qint64 size, const ReadAt &readAt, const Limits &limits, const Keep &keep)
{
    if (size > limits.maxArchiveBytes)
        fail(Kind::ArchiveTooLarge);
    // The end record lies in the last bytes; the directory runs from its start up to them.
    QByteArray tail(std::min(size, endRecordSize + maxCommentSize), Qt::Uninitialized);
    if (!tail.isEmpty())
        readAt(size - tail.size(), tail.data(), tail.size());
    const EndRecord end = readEndRecord(Bytes(tail, size - tail.size()), limits);
    tail = QByteArray();
    QByteArray directory(size - end.directoryOffset, Qt::Uninitialized);
    if (!directory.isEmpty())
        readAt(end.directoryOffset, directory.data(), directory.size());
    const QList<CentralEntry> central = readCentralDirectory(Bytes(directory, end.directoryOffset), end);
    directory = QByteArray();
    checkLimits(central, limits);

    std::vector<char> kept(size_t(central.size()));
    for (qsizetype i = 0; i < central.size(); ++i)
        kept[size_t(i)] = keep(central[i].path);
    std::vector<QByteArray> storedBytes(size_t(central.size()));
    checkEntries(central, [&](qsizetype i) {
        thread_local QByteArray input(256 * 1024, Qt::Uninitialized);
        storedBytes[size_t(i)] = checkedFileEntry(size, readAt, central[i], kept[size_t(i)], threadInflater(),
                                                  threadOutput(), input);
    });
    for (qsizetype i = 0; i < central.size(); ++i) {
        if (!kept[size_t(i)])
            continue;
        const CentralEntry &read = central[i];
        Entry entry;
        entry.m_path = read.path;
        entry.m_source = std::move(storedBytes[size_t(i)]);
        entry.m_storedSize = entry.m_source.size();
        entry.m_size = read.uncompressedSize;
        entry.m_deflated = read.method == methodDeflate;
        m_entries.append(std::move(entry));
    }
}
