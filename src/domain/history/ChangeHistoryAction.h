/*
 * Defines the kinds of change the history knows, with their raw texts and a hash, so that a value
 * can be read from text, written back and used as a key in Qt's hash containers.
 */
#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QHashFunctions>

#include <array>

/** What a change in the history did to its record. The raw value is the case name. */
enum class ChangeHistoryAction { Create, Update, Delete, Restore, Purge };

template <>
struct EnumTexts<ChangeHistoryAction>
{
    static constexpr std::pair<ChangeHistoryAction, const char *> table[] = {
        {ChangeHistoryAction::Create, "create"},
        {ChangeHistoryAction::Update, "update"},
        {ChangeHistoryAction::Delete, "delete"},
        {ChangeHistoryAction::Restore, "restore"},
        {ChangeHistoryAction::Purge, "purge"},
    };
};

/* Repeats the cases of the enum and of the table above by hand, so a new case has to be added in
   all three places. */
inline constexpr std::array<ChangeHistoryAction, 5> allChangeHistoryActions = {
    ChangeHistoryAction::Create, ChangeHistoryAction::Update, ChangeHistoryAction::Delete,
    ChangeHistoryAction::Restore, ChangeHistoryAction::Purge};

inline size_t qHash(ChangeHistoryAction action, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(action), seed);
}
