#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/** A breed cell split into the breed and a weight written into it ("Pudel (ca. 8 kg)"). */
struct LegacyBreed
{
    std::optional<QString> breed;
    std::optional<QString> weightText;

    friend bool operator==(const LegacyBreed &, const LegacyBreed &) = default;

    static LegacyBreed parse(const QString &text);

    /** Folded letters only ("Yorkshire-Terrier" to "yorkshireterrier"). */
    static std::optional<QString> comparisonKey(const std::optional<QString> &text);
    /** Folded words that say something beyond "Mix" or "klein", a plural "s" dropped. */
    static QSet<QString> specificWords(const std::optional<QString> &text);
    /** A breed that says nothing specific is compatible with every other. */
    static bool compatible(const std::optional<QString> &a, const std::optional<QString> &b);

    static const QSet<QString> &genericWords();
};
