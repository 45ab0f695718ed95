#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

/** How old values of a field the backfill never writes compare with today's. */
struct LegacyFieldOutcome
{
    enum class Kind { SafeFill, Conflict, Ambiguous, Unmatched, AlreadySame };

    Kind kind = Kind::AlreadySame;
    /** SafeFill: the value; Conflict: today's value; Unmatched: the German reason. */
    QString value;
    /** Conflict: the old values; Ambiguous: the disagreeing values. */
    QStringList values;

    static LegacyFieldOutcome safeFill(QString value) { return {Kind::SafeFill, std::move(value), {}}; }
    static LegacyFieldOutcome conflict(QString current, QStringList old)
    {
        return {Kind::Conflict, std::move(current), std::move(old)};
    }
    static LegacyFieldOutcome ambiguous(QStringList values) { return {Kind::Ambiguous, {}, std::move(values)}; }
    static LegacyFieldOutcome unmatched(QString reason) { return {Kind::Unmatched, std::move(reason), {}}; }
    static LegacyFieldOutcome alreadySame() { return {}; }

    friend bool operator==(const LegacyFieldOutcome &, const LegacyFieldOutcome &) = default;
};
