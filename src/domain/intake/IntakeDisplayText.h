#pragma once

#include <QtCore/QString>

/**
 * Booking data and server codes made fit for plain-text labels. The values come from a public
 * booking form and may hold markup, control characters or megabytes of text; markup stays
 * literal (labels show plain text), the rest is tamed here so one booking cannot break a row
 * or a card. Lengths are user-perceived characters; a shortened text ends in "…".
 */
class IntakeDisplayText
{
public:
    IntakeDisplayText() = delete;

    static constexpr qsizetype lineLimit = 200;
    static constexpr qsizetype blockLimit = 2000;
    static constexpr qsizetype blockLineLimit = 30;

    /**
     * For one-line places (rows, badges, field values): line breaks and control characters
     * become spaces, direction overrides are dropped, at most `limit` characters.
     */
    static QString line(const QString &text, qsizetype limit = lineLimit);
    /** For notes: as line(), but line breaks of any kind stay, as "\n", up to blockLineLimit lines. */
    static QString block(const QString &text, qsizetype limit = blockLimit);
};
