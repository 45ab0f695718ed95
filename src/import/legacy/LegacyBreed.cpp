/*
 * Separates a weight from a breed cell and decides whether two breed texts can mean the same
 * breed. parse cuts a weight out only when exactly one stands alone in the text. compatible
 * compares in two stages, first the letter-only keys of the whole texts, then their specific
 * words, and answers true whenever one side leaves nothing to compare.
 */
#include "import/legacy/LegacyBreed.h"

#include "import/legacy/LegacyText.h"
#include "import/legacy/TextSimilarity.h"

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression &weightPattern()
{
    // The pattern is not anchored and takes at most three digits, so in "1234 kg" it finds "234
    // kg". standsAlone then rejects that match because a digit precedes it.
    static const QRegularExpression pattern = LegacyText::pattern(
        uR"((?:ca\.?\s*|~\s*)?\d{1,3}(?:[.,]\d{1,2})?(?:\s*[-–]\s*\d{1,3}(?:[.,]\d{1,2})?)?\s*kg(?![\p{L}]))"_s,
        true, false);
    return pattern;
}

// A weight glued to a word or number ("Labrador30kg", "1234 kg") is no weight.
bool standsAlone(const QString &text, qsizetype start)
{
    if (start == 0)
        return true;
    // A low surrogate is only half a character; it is joined with the unit before it so that the
    // letter test sees the whole scalar.
    char32_t before = text.at(start - 1).unicode();
    if (QChar::isLowSurrogate(before) && start >= 2 && text.at(start - 2).isHighSurrogate())
        before = QChar::surrogateToUcs4(text.at(start - 2), text.at(start - 1));
    return !QChar::isLetterOrNumber(before);
}

bool isSeparatorOrBlank(char32_t c)
{
    return QStringView(u" ,;:-/").contains(QChar(c)) || LegacyText::isBlank(c);
}

bool hasLetter(const QString &text)
{
    const QList<uint> scalars = text.toUcs4();
    return std::any_of(scalars.cbegin(), scalars.cend(),
                       [](uint c) { return QChar::isLetter(char32_t(c)); });
}

QStringList foldedWords(const QString &text)
{
    const QList<uint> scalars = LegacyText::folded(text).toUcs4();
    QStringList words;
    QString word;
    for (const uint c : scalars) {
        if (QChar::isLetter(char32_t(c))) {
            word.append(QStringView(QChar::fromUcs4(char32_t(c))));
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

} // namespace

const QSet<QString> &LegacyBreed::genericWords()
{
    // Entries must be spelled the way folding leaves a word: "Rüde" loses its umlaut and becomes
    // "rude", while a typed "Ruede" keeps its e, hence both forms.
    static const QSet<QString> words{
        u"mix"_s,  u"mischling"_s, u"mischlinge"_s, u"misch"_s, u"klein"_s, u"kleiner"_s,
        u"mittel"_s, u"gross"_s,   u"grosser"_s,    u"mini"_s,  u"toy"_s,   u"hund"_s,
        u"huendin"_s, u"ruede"_s,  u"rude"_s,       u"hundin"_s, u"x"_s,    u"und"_s};
    return words;
}

LegacyBreed LegacyBreed::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};

    QList<QRegularExpressionMatch> kept;
    auto it = weightPattern().globalMatch(trimmed);
    while (it.hasNext()) {
        const auto match = it.next();
        if (standsAlone(trimmed, match.capturedStart()))
            kept.append(match);
    }
    // With no weight or with several, the text stays whole as the breed and no weight is reported.
    if (kept.size() != 1)
        return {trimmed, std::nullopt};

    const auto &match = kept.front();
    QString rest = trimmed;
    rest.remove(match.capturedStart(), match.capturedLength());
    // For "Pudel (ca. 8 kg)" the removal leaves "Pudel ()"; the empty brackets are chopped next,
    // which gives "Pudel" and the weight "ca. 8 kg".
    rest = LegacyText::trimmedOf(rest.simplified(), &isSeparatorOrBlank);
    if (rest.endsWith(u"()")) {
        rest.chop(2);
        rest = LegacyText::trimmedOfBlanks(rest);
    }
    // A cell holding just a weight has no letters left and so yields no breed.
    return {hasLetter(rest) ? std::optional<QString>(rest) : std::nullopt, match.captured()};
}

std::optional<QString> LegacyBreed::comparisonKey(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QList<uint> scalars = LegacyText::folded(*text).toUcs4();
    scalars.removeIf([](uint c) { return !LegacyText::isLetter(char32_t(c)); });
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData()), scalars.size());
}

QSet<QString> LegacyBreed::specificWords(const std::optional<QString> &text)
{
    QSet<QString> words;
    if (!text)
        return words;
    for (QString word : foldedWords(*text)) {
        // Generic words are looked up before a plural "s" is dropped, so the list is compared with
        // the full folded word.
        if (word.size() <= 2 || genericWords().contains(word))
            continue;
        if (word.endsWith(u's') && word.size() > 4)
            word.chop(1);
        words.insert(word);
    }
    return words;
}

bool LegacyBreed::compatible(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (!a || !b)
        return true;
    // Dereferencing relies on the check above: a key is absent only for absent text, and text
    // without letters gives an empty key.
    const QString keyA = *comparisonKey(a);
    const QString keyB = *comparisonKey(b);
    // Containment lets "Terrier" agree with "Yorkshire-Terrier", whose key is "yorkshireterrier".
    if (keyA.isEmpty() || keyB.isEmpty() || keyA == keyB || keyA.contains(keyB)
        || keyB.contains(keyA) || TextSimilarity::isCloserThan(keyA, keyB, 3))
        return true;
    const QSet<QString> wordsA = specificWords(a);
    const QSet<QString> wordsB = specificWords(b);
    if (wordsA.isEmpty() || wordsB.isEmpty())
        return true;
    // One close pair of words is enough, whatever else the two texts say.
    for (const QString &wordA : wordsA) {
        for (const QString &wordB : wordsB) {
            if (TextSimilarity::isCloserThan(wordA, wordB, 2))
                return true;
        }
    }
    return false;
}
