#pragma once

#include "domain/legacy/LegacyField.h"
#include "import/source/ExportedRecord.h"
#include "import/archive/ZipArchive.h"
#include "import/ZipBuilder.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/** Small Notion HTML exports for the reader and loader tests. */
class NotionExportFixture
{
public:
    struct Row
    {
        QString pageID;
        /** Cells in the order of the headers. */
        QStringList cells;
        std::optional<QString> dateISO = std::nullopt;
        /** Written as the tr's id instead of a link when set. */
        bool idOnRow = false;
        QString spaceID = QStringLiteral("space-1");
    };

    /** Every column name, in column order. */
    static QStringList allHeaders();
    /** Cells of a record whose texts are the column name followed by `suffix`. */
    static QStringList cells(const QString &suffix, const QStringList &headers = allHeaders());

    static QString overviewPage(const QStringList &headers, const QList<Row> &rows,
                                const QString &collectionID = QStringLiteral("coll-1"),
                                const QString &title = QStringLiteral("Kunden"));
    /** A record page with the title from "Name" and every other cell as a property. */
    static QString recordPage(const QString &pageID, const QStringList &headers,
                              const QStringList &cells, const std::optional<QString> &dateISO = {},
                              const std::optional<QString> &body = {});
    static QByteArray csv(const QStringList &header, const QList<QStringList> &rows);

    static ZipArchive::Entry entry(const QString &path, const QString &text);
    static ZipArchive::Entry entry(const QString &path, const QByteArray &data);

    /** One overview page, one record page and a CSV file, under `prefix`. */
    static ZipBuilder &addExport(ZipBuilder &zip, const QString &prefix, const QString &pageID);
    /** Every record as its page under `title`, with the table's overview page and CSV file. */
    static ZipBuilder &addTable(ZipBuilder &zip, const QString &title,
                                const QList<ExportedRecord> &records);
    /** A whole export of one record. */
    static QByteArray archive(const QString &pageID = QStringLiteral("p1"));
};
