/*
 * Compares, sorts and counts text in two separate ways. The German functions use a collator that
 * ignores case, and the numeric ones also compare runs of digits by value; sort keys should be
 * compared only with keys from the same collator. The canonical functions ignore the locale and
 * compare NFC forms in code point order, and sortedUnique builds on them.
 */
#include "base/text/UnicodeText.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace {

// A collator is not safe to share between threads; each thread gets its own pair.
QCollator makeGermanCollator(bool numeric)
{
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(numeric);
    return collator;
}

// UTF-16 code units in code point order: surrogates go above the rest of the BMP.
char16_t codePointOrderKey(char16_t unit)
{
    // U+FF5E becomes 0xF75E, while 0xD83D, the first unit of U+1F600, becomes 0xF83D and so sorts
    // after it.
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

const QCollator &germanCollator()
{
    // Built on first use in each thread, then reused.
    thread_local const QCollator collator = makeGermanCollator(false);
    return collator;
}

const QCollator &germanNumericCollator()
{
    thread_local const QCollator collator = makeGermanCollator(true);
    return collator;
}

} // namespace

int UnicodeText::germanCompare(QStringView a, QStringView b)
{
    return germanCollator().compare(a, b);
}

QCollatorSortKey UnicodeText::germanSortKey(const QString &text)
{
    return germanCollator().sortKey(text);
}

int UnicodeText::germanNumericCompare(QStringView a, QStringView b)
{
    return germanNumericCollator().compare(a, b);
}

QCollatorSortKey UnicodeText::germanNumericSortKey(const QString &text)
{
    return germanNumericCollator().sortKey(text);
}

qsizetype UnicodeText::graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and stops at the end of each grapheme, so "e" with a combining accent
    // counts once.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool UnicodeText::canonicallyEqual(const QString &a, const QString &b)
{
    // Identical text needs no normalizing.
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

int UnicodeText::canonicalCompare(const QString &a, const QString &b)
{
    const QString left = a.normalized(QString::NormalizationForm_C);
    const QString right = b.normalized(QString::NormalizationForm_C);
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = left[i].unicode();
        const char16_t y = right[i].unicode();
        // The first differing unit decides; when there is none, the shorter text comes first.
        if (x != y)
            return codePointOrderKey(x) < codePointOrderKey(y) ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

QStringList UnicodeText::sortedUnique(QStringList texts)
{
    std::sort(texts.begin(), texts.end(),
              [](const QString &a, const QString &b) { return canonicalCompare(a, b) < 0; });
    // std::unique drops only neighbours, so it relies on the sort above using the same comparison.
    // Which of several canonically equal spellings stays is not fixed, as std::sort is not stable.
    const auto end = std::unique(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        return canonicalCompare(a, b) == 0;
    });
    texts.erase(end, texts.end());
    return texts;
}
