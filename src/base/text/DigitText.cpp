/*
 * Formats unsigned numbers as decimal text and checks or trims digit texts, with ASCII digits
 * whatever the locale.
 */
#include "base/text/DigitText.h"

#include <algorithm>

QString DigitText::grouped(quint64 value)
{
    const QString digits = QString::number(value);
    QString result;
    result.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Of the 7 digits of 1234567, 6 remain at index 1 and 3 at index 4, giving 1.234.567.
        // Index 0 is excluded so that 123456 gets no leading point.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += u'.';
        result += digits[i];
    }
    return result;
}

QString DigitText::twoDigits(quint64 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

bool DigitText::isAsciiDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

QStringView DigitText::withoutLeadingZeros(QStringView digits)
{
    while (!digits.isEmpty() && digits.front() == u'0')
        digits = digits.sliced(1);
    return digits;
}
