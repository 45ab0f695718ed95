#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

/**
 * A day typed the German way: "1.3.2024", "01.03.2024" or "01032024" (also "132024"), the year
 * always with four digits. The text is read as typed, never completed or corrected.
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

    static Reading read(const QString &text);
    /** The problem of a year outside 0001 to 9999. */
    static QString yearProblem();
    /** How a day is to be typed. */
    static QString example();
    /** dd.MM.yyyy */
    static QString format(const QDate &date);
};
