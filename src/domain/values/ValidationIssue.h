#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>

/** Why a draft cannot be saved; validation returns these instead of throwing. */
enum class ValidationIssue {
    ClientNameMissing,
    ClientNameCleared,
    ContactValueCleared,
    ContactValueMissing,
    OwnerMissing,
    PetMissing,
    VisitDateMissing,
    AmountInvalid,
    TipInvalid,
    DurationInvalid,
    SectionTitleMissing,
};

/** The German message of one issue. */
QString germanText(ValidationIssue issue);

/** The messages of the issues in list order, one per line, as a refused save shows them. */
QString germanText(const QList<ValidationIssue> &issues);
