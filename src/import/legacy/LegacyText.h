#pragma once

#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

/** Small text helpers shared by the readers of hand-typed legacy cells. */
class LegacyText
{
public:
    /** Lower case without diacritics ("Müller" to "muller"). */
    static QString folded(const QString &text);
    /** Trims blanks (spaces and tabs), keeping line breaks. */
    static QString trimmedOfBlanks(const QString &text);
    /** Trims every character for which the test holds, at both ends. */
    static QString trimmedOf(const QString &text, bool (*test)(char32_t));
    /** The characters 0 to 9 of the text, in order. */
    static QString digits(QStringView text);
    /** Decimal integer with an optional sign, ASCII digits only; absent on anything else. */
    static std::optional<qint64> integer(QStringView text);

    static bool isBlank(char32_t c);
    static bool isPunctuation(char32_t c);
    /** A letter or a mark, as the letter set of the export's platform counts them. */
    static bool isLetter(char32_t c);

    /** Unicode classes; `wholeMatch` anchors the pattern at both ends of the text. */
    static QRegularExpression pattern(const QString &source, bool ignoreCase, bool wholeMatch);
};
