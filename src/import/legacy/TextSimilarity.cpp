/*
 * Measures how far apart two texts are by Levenshtein distance, counting user-perceived characters
 * instead of code units. Both comparisons split their inputs with graphemes() and fill the
 * distance table row by row, keeping just two rows in memory. One works out the exact number, the
 * other answers yes or no against a limit and gives up early.
 */
#include "import/legacy/TextSimilarity.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace {

QStringList graphemes(const QString &text)
{
    // Composing first makes a single-code-point "ü" equal to "u" with a combining mark.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, composed);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        clusters.append(composed.mid(start, finder.position() - start));
        start = finder.position();
    }
    return clusters;
}

} // namespace

int TextSimilarity::editDistance(const QString &a, const QString &b)
{
    const QStringList left = graphemes(a);
    const QStringList right = graphemes(b);
    if (left.isEmpty())
        return int(right.size());
    if (right.isEmpty())
        return int(left.size());

    QList<int> previous(right.size() + 1);
    QList<int> current(right.size() + 1);
    for (qsizetype j = 0; j <= right.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= left.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= right.size(); ++j) {
            const int substitution = previous[j - 1] + (left[i - 1] == right[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[right.size()];
}

bool TextSimilarity::isCloserThan(const QString &a, const QString &b, int limit)
{
    if (limit <= 0)
        return false;
    const QStringList left = graphemes(a);
    const QStringList right = graphemes(b);
    const qsizetype band = limit - 1;
    // Each surplus character costs at least one edit, so the lengths alone can settle it: with
    // limit 3 the band is 2, and lengths 4 and 7 are already too far apart.
    if (qAbs(left.size() - right.size()) > band)
        return false;

    // Cells outside the band hold `limit`, which stands for "too far" and never shrinks.
    QList<int> previous(right.size() + 1, limit);
    QList<int> current(right.size() + 1, limit);
    for (qsizetype j = 0; j <= std::min(right.size(), band); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= left.size(); ++i) {
        const qsizetype from = std::max<qsizetype>(1, i - band);
        const qsizetype to = std::min(right.size(), i + band);
        // After a swap this row still holds values from two rows back; without the refill, cells
        // beside the band would be read as real distances.
        std::fill(current.begin(), current.end(), limit);
        current[0] = i <= band ? int(i) : limit;
        int rowBest = current[0];
        for (qsizetype j = from; j <= to; ++j) {
            const int substitution = previous[j - 1] + (left[i - 1] == right[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution, limit});
            rowBest = std::min(rowBest, current[j]);
        }
        // Every path to the last cell crosses this row and costs never fall along the way, so no
        // later row can get below the limit.
        if (rowBest >= limit)
            return false;
        std::swap(previous, current);
    }
    return previous[right.size()] < limit;
}
