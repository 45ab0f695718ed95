#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

/**
 * A day typed the German way: "1.3.2024", "01.03.2024" or "01032024" (also "132024"), the year
 * with four digits, or with two after dots ("1.3.24"). The text is read as typed, never
 * corrected.
 */
class GermanDateText
{
public:
    GermanDateText() = delete;

    enum class State {
        /** Nothing typed. */
        Empty,
        /** Could still become a day, as "01.03." does. */
        Incomplete,
        /** A possible day. */
        Complete,
        /** Never a day, whatever follows: a letter, a year past 9999, the 31st of February. */
        Impossible,
    };

    struct Reading
    {
        State state = State::Empty;
        /** Valid only when complete. */
        QDate date;
        /** Why not, in German; empty for empty and complete texts. */
        QString problem;
    };

    /**
     * `today` places a two-digit year: the nearest year with those last digits that is at most
     * ten years after today's ("26" in 2026 is 2026, "36" is 2036, "37" is 1937). Without
     * today a two-digit year is not a year yet.
     */
    static Reading read(const QString &text, const QDate &today);
    /** The year that two typed digits stand for; outside 1 to 9999 near the calendar's ends. */
    static int twoDigitYear(int digits, int thisYear);
    /** The problem of a year outside 0001 to 9999. */
    static QString yearProblem();
    /** How a day is to be typed. */
    static QString example();
    /** Day and month typed without dots, which may be read two ways. */
    static QString dotsProblem();
    /** `day` as typed, dd.MM.yyyy, is not in the calendar. */
    static QString missingDayProblem(const QString &day);
    /** dd.MM.yyyy */
    static QString format(const QDate &date);
};
