#pragma once

#include "base/error/TandorError.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

/**
 * A ZIP archive, held whole in memory or read from a file piece by piece, read into its files.
 * Only a narrow subset is accepted:
 * one disk, no ZIP64, no encryption, stored or deflated entries, every entry CRC-checked.
 * Every size limit is checked for every file before the first byte is inflated, and an entry's
 * name never touches the file system.
 */
class ZipArchive
{
public:
    /** The import passes the defaults. */
    struct Limits
    {
        qint64 maxArchiveBytes = 536'870'912;
        /** Central-directory records, directories included. */
        qint64 maxEntries = 20'000;
        qint64 maxEntryBytes = 134'217'728;
        qint64 maxTotalBytes = 1'073'741'824;
        qint64 maxCompressionRatio = 200;
        /** Only files above this uncompressed size have their ratio checked. */
        qint64 ratioCheckThreshold = 1'048'576;
    };

    /**
     * One file of the archive. Its bytes stay compressed inside the archive until they are
     * asked for, so that a reader can take the files one at a time instead of holding every
     * file inflated at once.
     */
    class Entry
    {
    public:
        Entry() = default;
        /** A file whose bytes are already at hand. */
        Entry(QString path, QByteArray data);

        /** The name as stored, "/" as separator, never with a trailing "/". */
        const QString &path() const { return m_path; }
        /** The uncompressed size. */
        qint64 size() const { return m_size; }
        /**
         * The uncompressed bytes, checked against the central CRC-32 when the archive was
         * read; inflated afresh on every call.
         */
        QByteArray data() const;
        /** The same file under another path. */
        Entry renamed(QString path) const;
        /** The same file holding only its own stored bytes, so that the archive can be let go. */
        Entry detached() const;

        friend bool operator==(const Entry &a, const Entry &b)
        {
            return a.m_path == b.m_path && a.m_size == b.m_size && a.data() == b.data();
        }

    private:
        friend class ZipArchive;

        QString m_path;
        /** The whole archive (shared, not copied), or the file's own bytes. */
        QByteArray m_source;
        qint64 m_offset = 0;
        qint64 m_storedSize = 0;
        qint64 m_size = 0;
        bool m_deflated = false;
    };

    class Failure : public TandorError
    {
    public:
        enum class Kind {
            EncryptedEntry,
            UnsupportedCompression,
            UnsafePath,
            SymbolicLink,
            DuplicatePath,
            EntryTooLarge,
            SuspiciousCompressionRatio,
            CorruptEntry,
            ChecksumMismatch,
            NotAZipArchive,
            Truncated,
            UnsupportedZip64,
            MultiDiskArchive,
            TooManyEntries,
            ArchiveTooLarge,
            TotalSizeTooLarge,
        };

        explicit Failure(Kind kind, QString path = {}, quint16 method = 0);

        Kind kind() const { return m_kind; }
        /** The entry's path (for UnsafePath the refused name); empty for the archive-wide cases. */
        const QString &path() const { return m_path; }
        /** The compression method of UnsupportedCompression; 0 otherwise. */
        quint16 method() const { return m_method; }

        QString domain() const override;
        int code() const override;

        friend bool operator==(const Failure &a, const Failure &b)
        {
            return a.m_kind == b.m_kind && a.m_path == b.m_path && a.m_method == b.m_method;
        }

    private:
        Kind m_kind;
        QString m_path;
        quint16 m_method;
    };

    /**
     * Reads the archive: every entry is inflated once and CRC-checked here, and the entries
     * keep a shared reference to `data` (no copy). Throws Failure at the first offending
     * record or entry.
     */
    ZipArchive(const QByteArray &data, const Limits &limits);
    /** With the import's limits. */
    explicit ZipArchive(const QByteArray &data);

    /**
     * Reads `length` bytes at `offset` into `into`, all of them or throws. Only ever asked for
     * bytes inside the archive's size.
     */
    using ReadAt = std::function<void(qint64 offset, char *into, qint64 length)>;
    /** Which files a reader will ask for the bytes of. */
    using Keep = std::function<bool(const QString &path)>;

    /**
     * Reads an archive of `size` bytes through `readAt` without holding it whole: every entry
     * is checked as above through a small buffer, but only the files `keep` names are listed,
     * each holding its own stored bytes. Throws what the constructor over bytes throws.
     */
    ZipArchive(qint64 size, const ReadAt &readAt, const Limits &limits, const Keep &keep);

    /** The files in central-directory order; directories are never listed. */
    const QList<Entry> &entries() const & { return m_entries; }
    /** Moved out of a temporary, so that `for (... : ZipArchive(bytes).entries())` is safe. */
    QList<Entry> entries() && { return std::move(m_entries); }

private:
    QList<Entry> m_entries;
};
