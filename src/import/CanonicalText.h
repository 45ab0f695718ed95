#pragma once

#include <QtCore/QString>

/**
 * Texts from the export are compared as Unicode text: a precomposed letter and the same letter
 * with a combining mark are equal. Stored texts keep their own spelling; only comparisons and
 * lookup keys use the composed form.
 */
class CanonicalText
{
public:
    static QString of(const QString &text);
    static bool equal(const QString &a, const QString &b);
};
