#include "base/json/JsonKeyOrder.h"

#include "base/text/DigitText.h"

#include <algorithm>

namespace {

qsizetype digitRunEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && DigitText::isAsciiDigit(text[from]))
        ++from;
    return from;
}

// Compares two runs of ASCII digits by value, without overflow for long runs.
int compareDigitRuns(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.sliced(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.sliced(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// Keys are nearly always ASCII; folding those directly keeps large documents quick to read.
char16_t foldedKeyUnit(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    return c.toCaseFolded().unicode();
}

} // namespace

int JsonKeyOrder::compare(QStringView a, QStringView b)
{
    // Most keys compared are equal or differ first in a letter outside any run of digits, where
    // the walk below would find nothing before that letter.
    const qsizetype common = std::min(a.size(), b.size());
    qsizetype first = 0;
    while (first < common && a[first] == b[first])
        ++first;
    if (first == a.size() && first == b.size())
        return 0;
    if (first < common && !DigitText::isAsciiDigit(a[first]) && !DigitText::isAsciiDigit(b[first])
        && (first == 0 || !DigitText::isAsciiDigit(a[first - 1]))) {
        const char16_t foldedA = foldedKeyUnit(a[first]);
        const char16_t foldedB = foldedKeyUnit(b[first]);
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (DigitText::isAsciiDigit(a[i]) && DigitText::isAsciiDigit(b[j])) {
            const qsizetype endA = digitRunEnd(a, i);
            const qsizetype endB = digitRunEnd(b, j);
            if (const int order = compareDigitRuns(a.sliced(i, endA - i), b.sliced(j, endB - j)))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        const char16_t foldedA = foldedKeyUnit(a[i]);
        const char16_t foldedB = foldedKeyUnit(b[j]);
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b);
}
