/*
 * Carries the result of comparing one old text column of one source row with the visit's note, and
 * gives each result a raw text.
 */
#pragma once

#include "base/text/EnumText.h"
#include "domain/legacy/LegacyField.h"

#include <QtCore/QString>

/** Whether an old visit text column still agrees with today's visit note. */
struct LegacyVisitTextCheck
{
    enum class State { Same, VisitEmpty, ChangedLater };

    /** Character or Notes. */
    LegacyField column = LegacyField::Notes;
    QString sourceKey;
    /* A default-built check already reads as Same, so a difference has to be set explicitly. */
    State state = State::Same;

    friend bool operator==(const LegacyVisitTextCheck &, const LegacyVisitTextCheck &) = default;
};

template <>
struct EnumTexts<LegacyVisitTextCheck::State>
{
    static constexpr std::pair<LegacyVisitTextCheck::State, const char *> table[] = {
        {LegacyVisitTextCheck::State::Same, "same"},
        {LegacyVisitTextCheck::State::VisitEmpty, "visitEmpty"},
        {LegacyVisitTextCheck::State::ChangedLater, "changedLater"},
    };
};
