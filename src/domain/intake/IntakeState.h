/*
 * Defines the known booking states and the text that stands for each. The table links enumerators
 * to texts, and IntakeState wraps a state and adds its German label.
 */
#pragma once

#include "base/text/EnumText.h"

enum class IntakeStateValue {
    Captured,
    Linked,
    NeedsMatch,
    NeedsReview,
    IgnoredPrivate,
    OutOfRange,
    Withdrawn,
    Error,
    IdReused,
    Dismissed,
};

template <>
struct EnumTexts<IntakeStateValue>
{
    /* A new state needs a row here and a case in germanLabel(). The texts use underscores, unlike
       the action texts of IntakeDecision, so "needs_match" must be spelled just so. */
    static constexpr std::pair<IntakeStateValue, const char *> table[] = {
        {IntakeStateValue::Captured, "captured"},
        {IntakeStateValue::Linked, "linked"},
        {IntakeStateValue::NeedsMatch, "needs_match"},
        {IntakeStateValue::NeedsReview, "needs_review"},
        {IntakeStateValue::IgnoredPrivate, "ignored_private"},
        {IntakeStateValue::OutOfRange, "out_of_range"},
        {IntakeStateValue::Withdrawn, "withdrawn"},
        {IntakeStateValue::Error, "error"},
        {IntakeStateValue::IdReused, "id_reused"},
        {IntakeStateValue::Dismissed, "dismissed"},
    };
};

/** The server's state of a taken-over booking; texts this version does not know are kept. */
class IntakeState : public OpenEnum<IntakeState, IntakeStateValue>
{
public:
    using OpenEnum::OpenEnum;

    QString germanLabel() const;
};
