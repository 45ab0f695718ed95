/*
 * Wraps a Hunspell dictionary for Qt strings. misspelledWords cuts a text into words, drops those
 * that are not checkable and asks isCorrect about the rest, which remembers each answer. Words
 * pass through encoded on the way to Hunspell, and suggestions come back through decoded, both
 * following the encoding the dictionary declares.
 */
#include "features/shared/text/SpellChecker.h"

#include <QtCore/QFile>
#include <QtCore/QTextBoundaryFinder>

#include <hunspell/hunspell.hxx>

using namespace Qt::StringLiterals;

namespace {

// Searched in this order; the first folder holding both German files wins.
const QStringList dictionaryFolders = {u"/usr/share/hunspell"_s, u"/usr/share/myspell"_s,
                                       u"/usr/share/myspell/dicts"_s};

// One digit rules a word out and at least one letter is required: "Haus" is checked, "B12" and
// "--" are not.
bool isCheckable(QStringView word)
{
    bool hasLetter = false;
    for (const QChar c : word) {
        if (c.isDigit())
            return false;
        hasLetter = hasLetter || c.isLetter();
    }
    return hasLetter;
}

} // namespace

std::shared_ptr<SpellChecker> SpellChecker::german()
{
    // The search runs once per process. A null result is kept too, so a dictionary installed later
    // is found only after a restart.
    static const std::shared_ptr<SpellChecker> checker = []() -> std::shared_ptr<SpellChecker> {
        for (const QString &folder : dictionaryFolders) {
            if (auto loaded = load(folder + u"/de_DE.aff"_s, folder + u"/de_DE.dic"_s))
                return loaded;
        }
        return nullptr;
    }();
    return checker;
}

std::unique_ptr<SpellChecker> SpellChecker::load(const QString &affixPath,
                                                 const QString &dictionaryPath)
{
    if (!QFile::exists(affixPath) || !QFile::exists(dictionaryPath))
        return nullptr;
    auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(affixPath).constData(),
                                               QFile::encodeName(dictionaryPath).constData());
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<SpellChecker>(new SpellChecker(std::move(hunspell)));
}

// m_utf8 is read through m_hunspell, so m_hunspell must stay declared first in the class.
SpellChecker::SpellChecker(std::unique_ptr<Hunspell> hunspell)
    : m_hunspell(std::move(hunspell))
    // Older dictionaries are in ISO 8859-1; the German one is UTF-8.
    , m_utf8(QString::fromStdString(m_hunspell->get_dict_encoding())
                 .compare(u"UTF-8"_s, Qt::CaseInsensitive)
             == 0)
{
}

// Defined here because the header only declares Hunspell, and unique_ptr needs the full type to
// delete it.
SpellChecker::~SpellChecker() = default;

bool SpellChecker::isCorrect(const QString &word)
{
    // misspelledWords runs again on a block whenever it is highlighted, so remembered answers
    // spare Hunspell repeated lookups.
    const auto known = m_known.constFind(word);
    if (known != m_known.constEnd())
        return *known;
    const bool correct = m_hunspell->spell(encoded(word));
    m_known.insert(word, correct);
    return correct;
}

QStringList SpellChecker::suggestions(const QString &word)
{
    QStringList result;
    for (const std::string &suggestion : m_hunspell->suggest(encoded(word)))
        result.append(decoded(suggestion));
    return result;
}

QList<TextRange> SpellChecker::misspelledWords(QStringView text)
{
    QList<TextRange> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), int(text.size()));
    qsizetype start = -1;
    // For "Das ist" the boundaries are 0, 3, 4 and 7: a word starts at 0 and ends at 3, the next
    // runs from 4 to 7, and the space between is never inside a word.
    while (finder.position() < text.size()) {
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
            start = finder.position();
        if (finder.toNextBoundary() < 0)
            break;
        if (start >= 0 && finder.boundaryReasons().testFlag(QTextBoundaryFinder::EndOfItem)) {
            const QStringView word = text.mid(start, finder.position() - start);
            if (isCheckable(word) && !isCorrect(word.toString()))
                result.append({start, word.size()});
            // Cleared so the gap after a word is not taken for one. If the same boundary also
            // starts a word, the top of the loop sets it again.
            start = -1;
        }
    }
    return result;
}

std::string SpellChecker::encoded(const QString &word) const
{
    return m_utf8 ? word.toStdString() : word.toLatin1().toStdString();
}

QString SpellChecker::decoded(const std::string &word) const
{
    return m_utf8 ? QString::fromStdString(word)
                  : QString::fromLatin1(word.data(), qsizetype(word.size()));
}
