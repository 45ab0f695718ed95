#include "import/legacy/LegacyName.h"

#include "import/legacy/LegacyText.h"
#include "import/legacy/TextSimilarity.h"

#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QSet<QString> wordsWithoutTitles(const QString &key)
{
    static const QRegularExpression nonLetters(u"[^\\p{L}]+"_s);
    const QStringList words = key.split(nonLetters, Qt::SkipEmptyParts);
    QSet<QString> result(words.cbegin(), words.cend());
    result.subtract(LegacyName::titleWords());
    return result;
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
    QStringList words;
    for (const QString &word : LegacyText::folded(text).simplified().split(u' ', Qt::SkipEmptyParts)) {
        const QString cleaned = LegacyText::trimmedOf(word, &LegacyText::isPunctuation);
        if (!cleaned.isEmpty())
            words.append(cleaned);
    }
    if (words.isEmpty())
        return std::nullopt;
    return words.join(u' ');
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
    if (!wordsA.isEmpty() && !wordsB.isEmpty() && (wordsA.contains(wordsB) || wordsB.contains(wordsA)))
        return true;
    for (const QString &word : wordsA) {
        if (word.size() > 2 && wordsB.contains(word))
            return true;
    }
    return TextSimilarity::isCloserThan(*keyA, *keyB, 3);
}
