#pragma once

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

#include <QtCore/QString>

/** The import file a plan was made from. */
struct ImportSourceInfo
{
    /** The chosen file's last path component. */
    QString fileName;
    /** Lower-case hexadecimal SHA-256 of the whole file. */
    QString sha256;
    qint64 byteCount = 0;

    friend bool operator==(const ImportSourceInfo &, const ImportSourceInfo &) = default;

    JsonObjectWriter toJson() const;
    /** Throws DecodingError for a missing required key or a value of the wrong type. */
    static ImportSourceInfo fromJson(const JsonObjectReader &object);
};
