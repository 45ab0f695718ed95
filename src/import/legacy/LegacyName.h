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

    static const QSet<QString> &titleWords();
};
