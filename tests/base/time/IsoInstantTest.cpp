/*
 * Checks the text form of instants: format writes UTC with whole seconds and a Z, parse reads that
 * shape or a numeric offset, and parseAllowingFraction also accepts fractions of a second. Both
 * directions are limited to instants whose UTC year is 1 to 9999, so whatever is read can be
 * written again. Failure looks different at each level: format returns an empty string, the
 * parsers return an empty optional, and the JSON functions throw an EncodingError or a
 * DecodingError.
 */
#include "base/error/DecodingError.h"
#include "base/error/EncodingError.h"
#include "base/json/JSONValue.h"
#include "base/time/IsoInstant.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// A date that does not exist gives an invalid QDateTime without any error, so the arguments have
// to be real. Year -1 stands for the year before 1.
QDateTime utc(int year, int month, int day, int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), QTimeZone::utc());
}

TEST(IsoInstant, WritesUtcWithWholeSecondsAndZ)
{
    EXPECT_EQ(IsoInstant::format(utc(2026, 3, 1, 9, 30, 0)), u"2026-03-01T09:30:00Z"_s);
    // The fraction is cut off, not rounded: 999 ms do not push the text on to 09:30:01.
    EXPECT_EQ(IsoInstant::format(utc(2026, 3, 1, 9, 30, 0, 999)), u"2026-03-01T09:30:00Z"_s);
    // Berlin is two hours ahead of UTC in July, so 11:00 there is written as 09:00Z.
    const QDateTime berlinSummer(QDate(2026, 7, 1), QTime(11, 0), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(IsoInstant::format(berlinSummer), u"2026-07-01T09:00:00Z"_s);
    EXPECT_EQ(IsoInstant::format(utc(987, 1, 2, 0, 0, 1)), u"0987-01-02T00:00:01Z"_s);
    EXPECT_EQ(IsoInstant::format(QDateTime()), QString());
}

TEST(IsoInstant, ReadsBackWhatItWritesLosingOnlyTheFraction)
{
    // The 1969 row lies 1 ms before the epoch. Dividing -1 ms by 1000 with C++ integer division
    // gives 0, which would be 1970-01-01T00:00:00, so the seconds have to be rounded down, not
    // towards zero. In the last row the local year is 10000, but at one hour ahead of UTC the
    // instant is still 23:30 on 9999-12-31, and the UTC year decides.
    const struct
    {
        QDateTime instant;
        QString text;
        // The instant expected back, which is the first column without its milliseconds.
        QDateTime read;
    } rows[] = {
        {utc(2026, 3, 1, 9, 30, 5, 750), u"2026-03-01T09:30:05Z"_s, utc(2026, 3, 1, 9, 30, 5)},
        {utc(1, 1, 1, 0, 0, 0), u"0001-01-01T00:00:00Z"_s, utc(1, 1, 1, 0, 0, 0)},
        {utc(1, 1, 1, 0, 0, 0, 1), u"0001-01-01T00:00:00Z"_s, utc(1, 1, 1, 0, 0, 0)},
        {utc(9999, 12, 31, 23, 59, 59, 999), u"9999-12-31T23:59:59Z"_s, utc(9999, 12, 31, 23, 59, 59)},
        {utc(1969, 12, 31, 23, 59, 59, 999), u"1969-12-31T23:59:59Z"_s, utc(1969, 12, 31, 23, 59, 59)},
        {QDateTime(QDate(10000, 1, 1), QTime(0, 30), QTimeZone(3600)),
         u"9999-12-31T23:30:00Z"_s, utc(9999, 12, 31, 23, 30, 0)},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(IsoInstant::format(row.instant), row.text);
        // QDateTime compares points in time, so a value built in another zone can equal one in
        // UTC.
        EXPECT_EQ(IsoInstant::parse(row.text), row.read) << row.text.toStdString();
        EXPECT_EQ(IsoInstant::fromJson(IsoInstant::toJson(row.instant)), row.read);
        // The loss on a round trip stays below one second.
        EXPECT_LT(row.read.msecsTo(row.instant), 1000);
    }
}

// The bound applies after conversion to UTC: 00:30 on 0001-01-01 at one hour ahead is 23:30 on the
// last day of the year before 1, and is refused although its local date is in range. Because
// toJson throws, the empty string that format returns does not end up in a document.
TEST(IsoInstant, RefusesToWriteInstantsOutsideTheYearsOneTo9999)
{
    // Qt has no year 0: the year before 1 is -1.
    const QDateTime rows[] = {
        utc(-1, 12, 31, 23, 59, 59, 999),
        utc(-1, 1, 1, 12, 0, 0),
        utc(-10000, 1, 1, 0, 0, 0),
        utc(10000, 1, 1, 0, 0, 0),
        utc(275759, 1, 1, 0, 0, 0),
        QDateTime(QDate(1, 1, 1), QTime(0, 30), QTimeZone(3600)),
        QDateTime(),
    };
    for (const QDateTime &instant : rows) {
        // The message uses Qt's own ISO text, since format has nothing to show for these rows.
        EXPECT_EQ(IsoInstant::format(instant), QString()) << instant.toString(Qt::ISODate).toStdString();
        EXPECT_THROW(IsoInstant::toJson(instant), EncodingError);
    }
}

TEST(IsoInstant, ReadsOnlyTheInternetDateTimeShape)
{
    // An offset is subtracted to reach UTC: 09:30:05+01:00 is 08:30:05Z, and 00:30:05-02:30 is
    // 03:00:05Z. Lower-case t and z, a space in place of the T, an offset without a colon, hour 24
    // and second 60 are all refused. With +00:30 the time 00:30 on 0001-01-01 lands exactly on the
    // first allowed instant and is accepted; with +01:00 it falls before it.
    const struct
    {
        QString text;
        std::optional<QDateTime> strict;
        // Fraction digits are decimal places: .5 means 500 ms, and .123456 is cut to 123 ms. A
        // point with no digit after it is refused here too.
        std::optional<QDateTime> withFraction;
    } rows[] = {
        {u"2026-03-01T09:30:00Z"_s, utc(2026, 3, 1, 9, 30, 0), utc(2026, 3, 1, 9, 30, 0)},
        {u"2025-03-14T09:30:05+01:00"_s, utc(2025, 3, 14, 8, 30, 5), utc(2025, 3, 14, 8, 30, 5)},
        {u"2025-03-14T00:30:05-02:30"_s, utc(2025, 3, 14, 3, 0, 5), utc(2025, 3, 14, 3, 0, 5)},
        {u"2025-12-31T23:30:00-01:00"_s, utc(2026, 1, 1, 0, 30, 0), utc(2026, 1, 1, 0, 30, 0)},
        {u"2025-03-01T09:30:00.123Z"_s, std::nullopt, utc(2025, 3, 1, 9, 30, 0, 123)},
        {u"2025-03-01T09:30:00.5Z"_s, std::nullopt, utc(2025, 3, 1, 9, 30, 0, 500)},
        {u"2025-03-01T09:30:00.123456+01:00"_s, std::nullopt, utc(2025, 3, 1, 8, 30, 0, 123)},
        {u"2025-03-01T09:30:00.Z"_s, std::nullopt, std::nullopt},
        {u"2025-03-01T09:30:00"_s, std::nullopt, std::nullopt},
        {u"2025-03-01T09:30Z"_s, std::nullopt, std::nullopt},
        {u"2025-03-01 09:30:00Z"_s, std::nullopt, std::nullopt},
        {u"2025-03-01t09:30:00z"_s, std::nullopt, std::nullopt},
        {u"2025-03-01T09:30:00+0100"_s, std::nullopt, std::nullopt},
        {u"2025-03-01T09:30:00+01"_s, std::nullopt, std::nullopt},
        {u"2025-03-01T09:30:00Z "_s, std::nullopt, std::nullopt},
        {u" 2025-03-01T09:30:00Z"_s, std::nullopt, std::nullopt},
        {u"2025-3-01T09:30:00Z"_s, std::nullopt, std::nullopt},
        {u"2025-02-29T09:30:00Z"_s, std::nullopt, std::nullopt},
        {u"2025-03-01T24:00:00Z"_s, std::nullopt, std::nullopt},
        {u"2025-03-01T09:60:00Z"_s, std::nullopt, std::nullopt},
        {u"2025-03-01T09:30:60Z"_s, std::nullopt, std::nullopt},
        {u"2025-03-01T09:30:00+24:00"_s, std::nullopt, std::nullopt},
        {u"0000-03-01T09:30:00Z"_s, std::nullopt, std::nullopt},
        {u"0001-01-01T00:30:00+00:30"_s, utc(1, 1, 1, 0, 0, 0), utc(1, 1, 1, 0, 0, 0)},
        {u"9999-12-31T23:59:59.999Z"_s, std::nullopt, utc(9999, 12, 31, 23, 59, 59, 999)},
        // The offset would carry them outside the years that can be written back.
        {u"0001-01-01T00:30:00+01:00"_s, std::nullopt, std::nullopt},
        {u"9999-12-31T23:30:00-01:00"_s, std::nullopt, std::nullopt},
        {u"10000-01-01T00:00:00Z"_s, std::nullopt, std::nullopt},
        {u"-0001-01-01T00:00:00Z"_s, std::nullopt, std::nullopt},
        {u"2025-03-01"_s, std::nullopt, std::nullopt},
        {u""_s, std::nullopt, std::nullopt},
    };
    // Both parsers see each text. Where the strict one accepts, the other must give the same
    // instant.
    for (const auto &row : rows) {
        EXPECT_EQ(IsoInstant::parse(row.text), row.strict) << row.text.toStdString();
        EXPECT_EQ(IsoInstant::parseAllowingFraction(row.text), row.withFraction) << row.text.toStdString();
    }
}

TEST(IsoInstant, JsonReadingFailsWithADecodingError)
{
    EXPECT_EQ(IsoInstant::toJson(utc(2026, 3, 1, 9, 30, 0)), JSONValue::fromString(u"2026-03-01T09:30:00Z"_s));
    EXPECT_EQ(IsoInstant::fromJson(JSONValue::fromString(u"2026-03-01T09:30:00Z"_s)), utc(2026, 3, 1, 9, 30, 0));
    // The kinds tell three cases apart: a string of the wrong shape, a value that is not a string,
    // and null. The first row also shows that JSON reading follows the strict parser, since .000
    // is refused.
    const struct
    {
        JSONValue value;
        DecodingError::Kind kind;
    } rows[] = {
        {JSONValue::fromString(u"2026-03-01T09:30:00.000Z"_s), DecodingError::Kind::DataCorrupted},
        {JSONValue::fromInt(12), DecodingError::Kind::TypeMismatch},
        {JSONValue(), DecodingError::Kind::ValueNotFound},
    };
    for (const auto &row : rows) {
        try {
            IsoInstant::fromJson(row.value);
            // ADD_FAILURE records the failure and lets the loop go on; FAIL would leave the test
            // and skip the remaining rows.
            ADD_FAILURE() << "read an invalid instant";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), row.kind);
        }
    }
}

} // namespace
