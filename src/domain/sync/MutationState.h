#pragma once

#include "base/text/EnumText.h"

/** Where one outbox row stands. The outbox writes Pending; the sync ledger moves it on. */
enum class MutationState { Pending, Sending, Acknowledged, Failed, Conflict, Superseded };

template <>
struct EnumTexts<MutationState>
{
    static constexpr std::pair<MutationState, const char *> table[] = {
        {MutationState::Pending, "pending"},
        {MutationState::Sending, "sending"},
        {MutationState::Acknowledged, "acknowledged"},
        {MutationState::Failed, "failed"},
        {MutationState::Conflict, "conflict"},
        {MutationState::Superseded, "superseded"},
    };
};

/** Open rows are changes the ledger still has to settle for their record. */
constexpr bool isOpen(MutationState state)
{
    return state != MutationState::Acknowledged && state != MutationState::Superseded;
}
