#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class Hunspell;

/** A word's place in a text. */
struct TextRange
{
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const TextRange &, const TextRange &) = default;
};

/** Spelling of one Hunspell dictionary. Main thread only. */
class SpellChecker
{
public:
    /** The installed German dictionary, loaded on first use; null when it is not installed. */
    static std::shared_ptr<SpellChecker> german();
    /** Null when either file is missing. */
    static std::unique_ptr<SpellChecker> load(const QString &affixPath, const QString &dictionaryPath);

    ~SpellChecker();

    bool isCorrect(const QString &word);
    QStringList suggestions(const QString &word);
    /** The words of the text that the dictionary does not know; words with digits are skipped. */
    QList<TextRange> misspelledWords(QStringView text);

private:
    explicit SpellChecker(std::unique_ptr<Hunspell> hunspell);

    std::string encoded(const QString &word) const;
    QString decoded(const std::string &word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    QHash<QString, bool> m_known;
};
