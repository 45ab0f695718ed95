#pragma once

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

#include <QtCore/QMap>
#include <QtCore/QString>

/** The user's stored answers: dispute id to chosen option id. */
struct ImportDecisions
{
    QMap<QString, QString> choices;

    friend bool operator==(const ImportDecisions &, const ImportDecisions &) = default;

    /** The key of the user's remark on a legacy record; it belongs to no dispute. */
    static QString remarkKey(const QString &pageID);

    JsonObjectWriter toJson() const;
    /** Throws DecodingError for a missing required key or a value of the wrong type. */
    static ImportDecisions fromJson(const JsonObjectReader &object);
};
