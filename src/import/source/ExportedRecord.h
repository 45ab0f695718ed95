#pragma once

#include "domain/legacy/CSVMatch.h"
#include "domain/legacy/LegacyValues.h"
#include "domain/legacy/SourceOriginals.h"

#include <QtCore/QString>

#include <optional>

/** One record of the export with its cells from each place it was found. */
struct ExportedRecord
{
    /** Lower case. */
    QString pageID;
    /** Absent when only the overview row exists. */
    std::optional<QString> pagePath;
    /** From the record's own page, or from the overview row when the page is missing. */
    LegacyValues html;
    /** Present only when the overview row differs from html. */
    std::optional<LegacyValues> overview;
    std::optional<LegacyValues> csv;
    CSVMatch csvMatch = CSVMatch::none();
    /** The date cell's "datetime" attribute, unparsed. */
    std::optional<QString> dateISO;
    /** Absent when blank. */
    std::optional<QString> bodyText;
    QString contentHash;

    /** The cells as a source record keeps them. */
    SourceOriginals originals() const
    {
        return SourceOriginals{html, overview, csv, csvMatch, dateISO, bodyText, pagePath};
    }

    friend bool operator==(const ExportedRecord &, const ExportedRecord &) = default;
};
