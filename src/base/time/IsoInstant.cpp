#include "base/time/IsoInstant.h"

#include "base/error/DecodingError.h"
#include "base/error/EncodingError.h"
#include "base/json/JSONValue.h"

#include <QtCore/QTimeZone>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }

    bool take(char16_t expected)
    {
        if (atEnd() || m_text[m_pos] != expected)
            return false;
        ++m_pos;
        return true;
    }

    std::optional<int> number(int digits)
    {
        if (m_text.size() - m_pos < digits)
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            const char16_t c = m_text[m_pos + i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c - u'0');
        }
        m_pos += digits;
        return value;
    }

    // One or more digits; the first three give the milliseconds, the rest is dropped.
    std::optional<int> fractionMilliseconds()
    {
        int millis = 0;
        int digits = 0;
        while (!atEnd() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
            if (digits < 3)
                millis = millis * 10 + (m_text[m_pos].unicode() - u'0');
            ++digits;
            ++m_pos;
        }
        if (digits == 0)
            return std::nullopt;
        for (; digits < 3; ++digits)
            millis *= 10;
        return millis;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Four-digit years only: Qt counts the year before 1 as -1, and 10000 needs a fifth digit.
bool hasFourDigitYear(const QDateTime &utc)
{
    const int year = utc.date().year();
    return year >= 1 && year <= 9999;
}

std::optional<QDateTime> read(QStringView text, bool allowFraction)
{
    Reader reader(text);
    const auto year = reader.number(4);
    if (!year || !reader.take(u'-'))
        return std::nullopt;
    const auto month = reader.number(2);
    if (!month || !reader.take(u'-'))
        return std::nullopt;
    const auto day = reader.number(2);
    if (!day || !reader.take(u'T'))
        return std::nullopt;
    const auto hour = reader.number(2);
    if (!hour || !reader.take(u':'))
        return std::nullopt;
    const auto minute = reader.number(2);
    if (!minute || !reader.take(u':'))
        return std::nullopt;
    const auto second = reader.number(2);
    if (!second)
        return std::nullopt;

    int millis = 0;
    if (allowFraction && reader.take(u'.')) {
        const auto fraction = reader.fractionMilliseconds();
        if (!fraction)
            return std::nullopt;
        millis = *fraction;
    }

    int offsetSeconds = 0;
    if (!reader.take(u'Z')) {
        int sign = 0;
        if (reader.take(u'+'))
            sign = 1;
        else if (reader.take(u'-'))
            sign = -1;
        else
            return std::nullopt;
        const auto offsetHours = reader.number(2);
        if (!offsetHours || !reader.take(u':'))
            return std::nullopt;
        const auto offsetMinutes = reader.number(2);
        if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = sign * (*offsetHours * 3600 + *offsetMinutes * 60);
    }
    if (!reader.atEnd())
        return std::nullopt;

    // QDate and QTime refuse what is not a real day or time of day (no 24:00, no leap second).
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second, millis);
    if (*year < 1 || !date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime utc(date, time, QTimeZone::utc());
    // Most instants come in UTC ("Z"): the date was checked above, and addSecs() is not cheap.
    if (offsetSeconds == 0)
        return utc;
    // An offset may carry the instant past a year's end; what cannot be written back is refused.
    const QDateTime instant = utc.addSecs(-offsetSeconds);
    if (!hasFourDigitYear(instant))
        return std::nullopt;
    return instant;
}

} // namespace

QString IsoInstant::format(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    // Whole seconds: the fraction is cut off, as the reader of the other side expects none.
    QDateTime utc = instant.toTimeZone(QTimeZone::utc());
    utc = utc.addMSecs(-utc.time().msec());
    if (!hasFourDigitYear(utc))
        return {};
    const QDate date = utc.date();
    const QTime time = utc.time();
    // Digits written in place: every outbox row writes two dates, and arg() made six strings
    // for each.
    char16_t text[] = u"0000-00-00T00:00:00Z";
    const auto put = [&text](qsizetype last, int number) {
        for (qsizetype i = last; number > 0; --i, number /= 10)
            text[i] = char16_t(u'0' + number % 10);
    };
    put(3, date.year());
    put(6, date.month());
    put(9, date.day());
    put(12, time.hour());
    put(15, time.minute());
    put(18, time.second());
    return QString(reinterpret_cast<const QChar *>(text), qsizetype(std::size(text)) - 1);
}

std::optional<QDateTime> IsoInstant::parse(QStringView text)
{
    return read(text, false);
}

std::optional<QDateTime> IsoInstant::parseAllowingFraction(QStringView text)
{
    return read(text, true);
}

JSONValue IsoInstant::toJson(const QDateTime &instant)
{
    QString text = format(instant);
    if (text.isEmpty())
        throw EncodingError(u"An instant that cannot be written"_s);
    return JSONValue::fromString(std::move(text));
}

QDateTime IsoInstant::fromJson(const JSONValue &value)
{
    if (const auto instant = parse(DecodingError::requireString(value)))
        return *instant;
    throw DecodingError::dataCorrupted(u"Expected date string to be ISO8601-formatted."_s);
}
