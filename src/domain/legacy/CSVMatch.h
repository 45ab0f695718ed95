#pragma once

#include "domain/legacy/LegacyField.h"

#include <QtCore/QList>

class JsonObjectReader;
class JsonObjectWriter;

/** How the CSV row of a record was found. */
class CSVMatch
{
public:
    enum class Kind { Exact, Approximate, None };

    /** The row's cells equal the record's page cells column for column. */
    static CSVMatch exact() { return CSVMatch(Kind::Exact, {}); }
    /** Paired by similarity; the columns whose texts differ, in column order. */
    static CSVMatch approximate(const QList<LegacyField> &differingFields)
    {
        return CSVMatch(Kind::Approximate, differingFields);
    }
    /** No CSV row belongs to the record. */
    static CSVMatch none() { return CSVMatch(Kind::None, {}); }

    Kind kind() const { return m_kind; }
    /** Empty unless approximate. */
    const QList<LegacyField> &differingFields() const { return m_differingFields; }

    /** One key naming the case: {"exact": {}}, {"approximate": {"differingFields": [...]}}, {"none": {}}. */
    JsonObjectWriter toJson() const;
    /** Throws DecodingError unless exactly one of the three keys is present. */
    static CSVMatch fromJson(const JsonObjectReader &object);

    friend bool operator==(const CSVMatch &, const CSVMatch &) = default;

private:
    CSVMatch(Kind kind, const QList<LegacyField> &differingFields)
        : m_kind(kind), m_differingFields(differingFields)
    {
    }

    Kind m_kind;
    QList<LegacyField> m_differingFields;
};
