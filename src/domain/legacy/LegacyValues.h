#pragma once

#include "domain/legacy/LegacyField.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * The text cells of one record as seen in one place of the export. A column present with an
 * empty text differs from an absent one: presence marks a column the source had.
 */
class LegacyValues
{
public:
    LegacyValues() = default;
    explicit LegacyValues(const QMap<QString, QString> &values);

    /** Every listed field with its text from the map or the empty text, then the map's others. */
    static LegacyValues fromFields(const QMap<LegacyField, QString> &texts,
                                   const QList<LegacyField> &fields);

    /** Column name to text. */
    const QMap<QString, QString> &values() const { return m_values; }
    void set(LegacyField field, const QString &text);

    bool has(LegacyField field) const;
    std::optional<QString> value(LegacyField field) const;
    std::optional<QString> operator[](LegacyField field) const { return value(field); }

    /** The present columns, in column order. */
    QList<LegacyField> fields() const;
    /** Columns present on either side whose texts differ; an absent column counts as "". */
    QList<LegacyField> differingFields(const LegacyValues &other) const;
    /** Every text is blank (true without any column). */
    bool isCompletelyEmpty() const;
    /** "name=text" of every present column in column order, joined with U+001F. */
    QString matchKey() const;

    /** {"values": {column name: text}} */
    JsonObjectWriter toJson() const;
    /** Throws DecodingError. */
    static LegacyValues fromJson(const JsonObjectReader &object);

    friend bool operator==(const LegacyValues &a, const LegacyValues &b);

private:
    QMap<QString, QString> m_values;
};
