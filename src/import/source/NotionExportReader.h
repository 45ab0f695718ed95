#pragma once

#include "base/error/TandorError.h"
#include "import/archive/ZipArchive.h"
#include "import/source/ParsedExport.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class HTMLElement;

/**
 * Turns the entries of a Notion HTML export into legacy records: one overview page with the
 * record table, one page per record and usually a CSV file of the same table. Oddities become
 * German warnings; only the four failures stop a read.
 */
class NotionExportReader
{
public:
    class Failure : public TandorError
    {
    public:
        enum class Kind { MultipleCollectionTables, MissingColumns, NoCollectionTable, NoRecords };

        static Failure multipleCollectionTables(int count);
        static Failure missingColumns(const QStringList &names);
        static Failure noCollectionTable() { return Failure(Kind::NoCollectionTable); }
        static Failure noRecords() { return Failure(Kind::NoRecords); }

        Kind kind() const { return m_kind; }
        /** The number of overview candidates of MultipleCollectionTables. */
        int count() const { return m_count; }
        /** The missing column names of MissingColumns, in column order. */
        const QStringList &missingColumnNames() const { return m_missingColumns; }

        /** The reason the import screen shows after "Die Exportdatei konnte nicht gelesen werden: ". */
        QString germanReason() const;

        QString domain() const override;
        int code() const override { return int(m_kind); }

        friend bool operator==(const Failure &a, const Failure &b)
        {
            return a.m_kind == b.m_kind && a.m_count == b.m_count
                   && a.m_missingColumns == b.m_missingColumns;
        }

    private:
        explicit Failure(Kind kind) : m_kind(kind) {}

        Kind m_kind;
        int m_count = 0;
        QStringList m_missingColumns;
    };

    NotionExportReader() = delete;

    /** Whether the reader looks at a file of that path at all: pages and CSV files. */
    static bool readsFile(const QString &path);

    /**
     * Whether the overview takes this element out of its page's tree as the parse closes it
     * (HTMLDocument::Closed): a table row holding nothing that the overview looks up elsewhere.
     */
    static bool takesRowWhileParsing(const HTMLElement &element, const HTMLElement &parent);

    /** Reads the entries in archive order. Throws Failure. */
    static ParsedExport read(const QList<ZipArchive::Entry> &entries);
    static ParsedExport read(const ZipArchive &archive) { return read(archive.entries()); }

    /**
     * The fingerprint of a record's content: SHA-256, as 64 lower-case hex digits, of the
     * sorted-keys compact JSON of {"values", "dateISO", "body"} (absent members left out).
     */
    static QString contentHash(const QMap<QString, QString> &values,
                               const std::optional<QString> &dateISO,
                               const std::optional<QString> &body);
};
