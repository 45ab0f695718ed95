/*
 * Normalises to NFC; equal() does so only when plain comparison fails.
 */
#include "import/CanonicalText.h"

QString CanonicalText::of(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool CanonicalText::equal(const QString &a, const QString &b)
{
    return a == b || of(a) == of(b);
}
