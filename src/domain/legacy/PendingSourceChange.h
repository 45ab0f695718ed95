#pragma once

#include "domain/legacy/SourceOriginals.h"

#include <QtCore/QString>

class JsonObjectReader;
class JsonObjectWriter;

/** A changed version of an imported record, waiting for review. */
struct PendingSourceChange
{
    QString contentHash;
    SourceOriginals originals;

    friend bool operator==(const PendingSourceChange &, const PendingSourceChange &) = default;

    JsonObjectWriter toJson() const;
    /** Throws DecodingError for a missing required key or a value of the wrong type. */
    static PendingSourceChange fromJson(const JsonObjectReader &object);
};
