#pragma once

#include "import/source/ExportedRecord.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/** Everything read from one export. */
struct ParsedExport
{
    /** Workspace id from the overview's links, lower case; the smallest when several. */
    std::optional<QString> spaceID;
    /** Empty when the overview article has no id. */
    QString collectionID;
    QString collectionTitle;
    /** Overview rows in table order, then pages missing from the overview by page id. */
    QList<ExportedRecord> records;
    QStringList emptyPageIDs;
    int csvRowCount = 0;
    int unmatchedCSVRows = 0;
    /** German notes in the order found. */
    QStringList warnings;

    friend bool operator==(const ParsedExport &, const ParsedExport &) = default;
};
