#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

/** Digit texts shared by the money and duration texts. */
class DigitText
{
public:
    DigitText() = delete;

    /** Unsigned, so that the most negative value has a magnitude too. */
    static constexpr quint64 magnitude(qint64 value)
    {
        return value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    }

    /** Decimal digits with a "." before every group of three from the right: 1.234.567 */
    static QString grouped(quint64 value);
    /** Exactly two digits, for values below 100: 05 */
    static QString twoDigits(quint64 value);
    static constexpr bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    /** True when every character is one of "0" to "9"; true for the empty text. */
    static bool isAsciiDigits(QStringView text);
    static QStringView withoutLeadingZeros(QStringView digits);
};
