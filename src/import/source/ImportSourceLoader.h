#pragma once

#include "base/error/TandorError.h"
#include "import/archive/ZipArchive.h"
#include "domain/importplan/ImportSourceInfo.h"
#include "import/source/ParsedExport.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

/**
 * The one way from the import workflow into the readers: fingerprints the chosen file, opens
 * it under the size limits, unwraps one level of nested ZIP files and reads the export.
 * Pure: it may run on any thread (ImportSourceLoadTask runs it off the main thread).
 */
class ImportSourceLoader
{
    Q_GADGET

public:
    struct Loaded
    {
        ImportSourceInfo info;
        ParsedExport parsedExport;

        friend bool operator==(const Loaded &, const Loaded &) = default;
    };

    /** The loader's own refusals; the archive's and the export's come as their own failures. */
    class Failure : public TandorError
    {
    public:
        enum class Kind {
            /** The files of the nested archives add up to more than maxTotalBytes. */
            NestedArchiveTooLarge,
            /** The nested archives hold more files together than maxEntries. */
            NestedArchiveTooManyEntries,
            /** The chosen file could not be read from disk. */
            FileUnreadable,
        };

        explicit Failure(Kind kind) : m_kind(kind) {}

        Kind kind() const { return m_kind; }

        /** Only an unreadable file has a text of its own ("Datei nicht lesbar"). */
        std::optional<QString> germanDescription() const override;
        QString domain() const override;
        int code() const override { return int(m_kind); }

        friend bool operator==(const Failure &a, const Failure &b) { return a.m_kind == b.m_kind; }

    private:
        Kind m_kind;
    };

    enum class Step { ReadingFile, OpeningArchive, ReadingExport };
    Q_ENUM(Step)

    /** Called with the step and, while reading the file, the bytes read so far and the file size. */
    using Progress = std::function<void(Step step, qint64 done, qint64 total)>;

    ImportSourceLoader() = delete;

    /**
     * Throws ZipArchive::Failure, NotionExportReader::Failure or Failure; CSV files that do not
     * read never stop a load.
     */
    static Loaded load(const QByteArray &data, const QString &fileName,
                       const ZipArchive::Limits &limits, const Progress &progress = {});

    /**
     * Reads the file at `path` once and loads it, its last path component as the name. A file
     * above maxArchiveBytes is refused as ArchiveTooLarge before a byte of it is read.
     */
    static Loaded loadFile(const QString &path, const ZipArchive::Limits &limits,
                           const Progress &progress = {});

    /**
     * The SHA-256 of the file at `path` as Loaded::info has it, read in pieces so the file is
     * never held whole; refused like loadFile() when it cannot be opened or is too large.
     */
    static QString fileSha256(const QString &path, const ZipArchive::Limits &limits,
                              const Progress &progress = {});
};
