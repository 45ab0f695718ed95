#pragma once

#include <QtCore/QString>

class TextSimilarity
{
public:
    TextSimilarity() = delete;

    /** Levenshtein distance counted in user-perceived characters. */
    static int editDistance(const QString &a, const QString &b);
    /**
     * Whether editDistance(a, b) is below `limit`; only a band of the table is filled and the
     * comparison stops as soon as the limit is out of reach.
     */
    static bool isCloserThan(const QString &a, const QString &b, int limit);
};
