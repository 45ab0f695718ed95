#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

/** Telephone cells: several numbers in one cell, written with or without the country code. */
class LegacyPhone
{
public:
    LegacyPhone() = delete;

    /** Digits with a German country code turned into the leading 0 ("+49 171 …" to "0171…"). */
    static QString matchKey(const QString &text);
    /** The numbers of a cell split at ",", ";" and line feeds; empty unless every piece is phone-like. */
    static QStringList numbers(const QString &text);
    /** At least 6 digits and nothing but digits and " +-/().". */
    static bool isPhoneLike(const QString &text);
    /** Same number once country code and leading zeros are dropped (at least 6 digits). */
    static bool looselyEqual(const QString &a, const QString &b);
    /** The digits looselyEqual compares, so many numbers can be matched through a map; empty below 6 digits. */
    static QString looseCore(const QString &text);
};
