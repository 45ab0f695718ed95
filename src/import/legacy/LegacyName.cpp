/*
 * Reduces hand-typed names to folded keys and compares them with growing tolerance. similar
 * accepts equal keys first, then word sets without titles where one contains the other, then one
 * shared longer word, and finally keys that are close as a whole. displayForm stands apart and
 * only trims the typed text.
 */
#include "import/legacy/LegacyName.h"

#include "import/legacy/LegacyText.h"
#include "import/legacy/TextSimilarity.h"

#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Expects a key that is already folded, because the titles are listed in lower case. Hyphenated
// names fall into separate words here, and a key made only of titles gives an empty set.
QSet<QString> wordsWithoutTitles(const QString &key)
{
    static const QRegularExpression nonLetters(u"[^\\p{L}]+"_s);
    const QStringList words = key.split(nonLetters, Qt::SkipEmptyParts);
    QSet<QString> result(words.cbegin(), words.cend());
    result.subtract(LegacyName::titleWords());
    return result;
}

/**
 * Whether no word of a simplified text starts or ends with punctuation and no character is a
 * surrogate: then trimming its words changes nothing and the text already is their join.
 */
bool legacyNameWordsClean(const QString &simplified)
{
    for (qsizetype i = 0; i < simplified.size(); ++i) {
        const QChar c = simplified[i];
        if (c.isSurrogate())
            return false;
        // The tests for the first and last character come first, so the neighbours are read only
        // where they exist.
        const bool edge = i == 0 || i + 1 == simplified.size() || simplified[i - 1] == u' '
            || simplified[i + 1] == u' ';
        if (edge && c != u' ' && LegacyText::isPunctuation(c.unicode()))
            return false;
    }
    return true;
}

} // namespace

const QSet<QString> &LegacyName::titleWords()
{
    static const QSet<QString> words{u"herr"_s, u"frau"_s, u"fam"_s,
                                     u"familie"_s, u"dr"_s, u"und"_s};
    return words;
}

std::optional<QString> LegacyName::matchKey(const QString &text)
{
    const QString simplified = LegacyText::folded(text).simplified();
    // Most names have nothing to trim; they skip splitting and joining again.
    if (legacyNameWordsClean(simplified))
        return simplified.isEmpty() ? std::nullopt : std::optional<QString>(simplified);
    QStringList words;
    for (const QString &word : simplified.split(u' ', Qt::SkipEmptyParts)) {
        // A word of pure punctuation vanishes: "Meyer - Schulz" becomes "meyer schulz".
        const QString cleaned = LegacyText::trimmedOf(word, &LegacyText::isPunctuation);
        if (!cleaned.isEmpty())
            words.append(cleaned);
    }
    if (words.isEmpty())
        return std::nullopt;
    return words.join(u' ');
}

QString LegacyName::displayForm(const QString &text)
{
    // Dots and hyphens are not in this set, so a closing "jun." keeps its dot.
    const auto trimmed = [](QChar c) { return c.isSpace() || c == u',' || c == u';' || c == u':' || c == u'/'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool LegacyName::similar(const QString &a, const QString &b)
{
    const auto keyA = matchKey(a);
    const auto keyB = matchKey(b);
    if (!keyA || !keyB)
        return false;
    if (*keyA == *keyB)
        return true;
    const QSet<QString> wordsA = wordsWithoutTitles(*keyA);
    const QSet<QString> wordsB = wordsWithoutTitles(*keyB);
    // "Frau Müller" matches "Anna Müller" because "muller" is contained in the other set. Empty
    // sets are excluded first: every set contains the empty one, so a bare "Frau" would otherwise
    // match any name with words.
    if (!wordsA.isEmpty() && !wordsB.isEmpty() && (wordsA.contains(wordsB) || wordsB.contains(wordsA)))
        return true;
    for (const QString &word : wordsA) {
        // Words of one or two letters are too short to prove a match on their own.
        if (word.size() > 2 && wordsB.contains(word))
            return true;
    }
    return TextSimilarity::isCloserThan(*keyA, *keyB, 3);
}
