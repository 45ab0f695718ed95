#pragma once

#include "domain/legacy/CSVMatch.h"
#include "domain/legacy/LegacyValues.h"

#include <QtCore/QString>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** The cells of one exported record as they were in the file. */
struct SourceOriginals
{
    LegacyValues html;
    std::optional<LegacyValues> overview;
    std::optional<LegacyValues> csv;
    CSVMatch csvMatch = CSVMatch::none();
    std::optional<QString> dateISO;
    std::optional<QString> bodyText;
    std::optional<QString> pagePath;

    friend bool operator==(const SourceOriginals &, const SourceOriginals &) = default;

    JsonObjectWriter toJson() const;
    /** Throws DecodingError for a missing required key or a value of the wrong type. */
    static SourceOriginals fromJson(const JsonObjectReader &object);
};
