#pragma once

#include "import/archive/CSVTable.h"
#include "import/archive/ZipArchive.h"
#include "import/source/ExportedRecord.h"

#include <QtCore/QList>

#include <optional>

/** Picks the CSV file of an export and pairs its rows with the records, exactly or by similarity. */
class NotionCSVPairing
{
public:
    struct Counts
    {
        /** Non-empty rows of the chosen file. */
        int rowCount = 0;
        int unmatchedRows = 0;
    };

    /** The CSV file the records are paired with. */
    struct Table
    {
        /** The header text of every column the header names. */
        QMap<LegacyField, QString> headerOf;
        QList<CSVTable::Record> records;
    };

    NotionCSVPairing() = delete;

    /**
     * Uses the first file that reads and carries all required columns, and fills `csv` and
     * `csvMatch` of the paired records. Nothing when no file fits.
     */
    static std::optional<Counts> pair(QList<ExportedRecord> &records,
                                      const QList<const ZipArchive::Entry *> &csvFiles,
                                      const QList<LegacyField> &presentFields);

    /** The first file that reads and carries all required columns; it needs no records. */
    static std::optional<Table> firstFittingTable(const QList<const ZipArchive::Entry *> &csvFiles);
    /** Pairs with a table read before; nothing without one. */
    static std::optional<Counts> pair(QList<ExportedRecord> &records, const std::optional<Table> &table,
                                      const QList<LegacyField> &presentFields);
};
