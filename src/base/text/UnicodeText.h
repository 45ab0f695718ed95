#pragma once

#include <QtCore/QCollatorSortKey>
#include <QtCore/QString>
#include <QtCore/QStringList>

/**
 * Text comparison and counting that the UI texts, names and JSON equality share.
 * German collation follows the salon's language whatever the machine's locale is.
 */
class UnicodeText
{
public:
    /** German alphabetical order ignoring letter case ("Öl" before "Zebra"); negative, 0, positive. */
    static int germanCompare(QStringView a, QStringView b);
    /**
     * The key of germanCompare's order, for sorting many texts: comparing two keys gives the
     * sign germanCompare gives for their texts, without collating again.
     */
    static QCollatorSortKey germanSortKey(const QString &text);
    /** As germanCompare, with runs of digits by value ("Datei 2" before "Datei 10"): file-manager order. */
    static int germanNumericCompare(QStringView a, QStringView b);
    /** The key of germanNumericCompare's order, as germanSortKey is of germanCompare's. */
    static QCollatorSortKey germanNumericSortKey(const QString &text);

    /** User-perceived characters (grapheme clusters), not code units. */
    static qsizetype graphemeCount(const QString &text);

    /** Canonical equivalence: a precomposed and a decomposed "ä" are equal. */
    static bool canonicallyEqual(const QString &a, const QString &b);
    /**
     * Plain text order without case folding or locale: canonically equal texts compare 0, others
     * by the Unicode scalar values of their composed (NFC) forms.
     */
    static int canonicalCompare(const QString &a, const QString &b);
    /** In canonicalCompare's order, keeping one of each set of canonically equal texts. */
    static QStringList sortedUnique(QStringList texts);
};
