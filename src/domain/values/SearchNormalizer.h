#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

/** Free-text search over the texts of one row, as every list and picker does it. */
class SearchNormalizer
{
public:
    /**
     * True when every word of the query occurs in some field, as text or, for words of digits
     * only, within the digits of a field (so phone numbers match however they were typed).
     * An empty query matches every row.
     */
    static bool matches(const QString &query, const QStringList &fields);

    /** A row's fields normalised once, so that a list can be searched keystroke by keystroke. */
    struct PreparedFields
    {
        /** The normal form of each field, each followed by fieldEnd. */
        QString texts;
        /** The digits of each field that has any, each followed by fieldEnd. */
        QString digits;
    };
    /** Ends every field in PreparedFields: white space, which no query word holds. */
    static constexpr QChar fieldEnd = u'\n';
    static PreparedFields prepare(const QStringList &fields);
    /** The normalised words of a query; none for an empty one. */
    static QStringList queryWords(const QString &query);
    /** matches() with both sides prepared; no words match every row. */
    static bool matches(const QStringList &queryWords, const PreparedFields &fields);
    /**
     * Whether one query word occurs in the fields. A word never runs across the end of a field,
     * so a row whose fields are prepared in several parts matches when every word occurs in
     * one of the parts.
     */
    static bool matchesWord(const QString &queryWord, const PreparedFields &fields);

    /** The characters "0" to "9" of the text, in order. */
    static QString digits(QStringView text);

    /** Lower case, whitespace runs collapsed to one blank, no blanks at the ends. */
    static QString normalForm(QStringView text);
};
