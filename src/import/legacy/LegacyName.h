#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/** Compares hand-typed owner names ("Frau Müller," and "Müller"). */
class LegacyName
{
public:
    LegacyName() = delete;

    /** Folded words without surrounding punctuation, joined by one blank; absent without words. */
    static std::optional<QString> matchKey(const QString &text);
    /** Never true when either name has no key, not even for two empty names. */
    static bool similar(const QString &a, const QString &b);
    /**
     * The name as a card shows it: without the blanks and the separators (",", ";", ":", "/")
     * left at either end of a hand-typed cell; inner text as typed.
     */
    static QString displayForm(const QString &text);

    static const QSet<QString> &titleWords();
};
