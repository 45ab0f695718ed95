#pragma once

#include <QtCore/QString>

class TextSimilarity
{
public:
    TextSimilarity() = delete;

    /** Levenshtein distance counted in user-perceived characters. */
    static int editDistance(const QString &a, const QString &b);
};
