#pragma once

#include "domain/legacy/LegacyValues.h"
#include "import/legacy/LegacyMoney.h"

#include <QtCore/QString>

/** Guesses from the cells whether a legacy visit took place or was cancelled. */
class LegacyStatusInference
{
public:
    LegacyStatusInference() = delete;

    enum class Result { Completed, Cancelled, UnclearCancellation, Incomplete };

    /** `amount` is the read "Betrag" cell. */
    static Result infer(const LegacyValues &values, const LegacyMoney &amount, bool hasDate);
    /** The text opens with a cancellation word ("Abgesagt, krank", not "Termin abgesagt"). */
    static bool startsWithCancellation(const QString &text);
    /** Empty, "-" or an en dash. */
    static bool isEmptyService(const QString &text);
};
