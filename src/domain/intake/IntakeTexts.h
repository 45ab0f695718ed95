#pragma once

#include <QtCore/QString>

/**
 * German sentences for the server's codes. A code without an entry is shown unchanged, so a
 * server that learned new codes still gets its words across.
 */
class IntakeTexts
{
public:
    IntakeTexts() = delete;

    /** For a record's reasonCode and changeReason. */
    static QString reason(const QString &code);
    /** For the code after "rejected:" in a decision result; falls back to reason(). */
    static QString rejection(const QString &code);
};
