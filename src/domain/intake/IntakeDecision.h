#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QUuid>

#include <array>
#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** The user's decision on one booking, queued for the server to carry out. */
struct IntakeDecision
{
    /** Closed: a decision with any other action text cannot be read. */
    enum class Action {
        UseClient,
        CreateClient,
        LinkVisit,
        Dismiss,
        Retry,
        Acknowledge,
        AcceptSuggestion,
        DismissSuggestion,
    };

    static constexpr std::array<Action, 8> allActions = {
        Action::UseClient, Action::CreateClient,     Action::LinkVisit,
        Action::Dismiss,   Action::Retry,            Action::Acknowledge,
        Action::AcceptSuggestion, Action::DismissSuggestion};

    /** New for every decision the user makes. */
    QUuid requestID;
    Action action = Action::UseClient;
    // Only the ids the action uses are set; the others stay absent, never placeholder ids.
    std::optional<QUuid> clientID;
    std::optional<QUuid> petID;
    std::optional<QUuid> visitID;
    std::optional<QUuid> suggestionID;

    /** Absent ids write no key (not null). */
    JsonObjectWriter toJson() const;
    /** Throws DecodingError for a missing request id or an action outside the eight texts. */
    static IntakeDecision fromJson(const JsonObjectReader &object);

    friend bool operator==(const IntakeDecision &, const IntakeDecision &) = default;
};

template <>
struct EnumTexts<IntakeDecision::Action>
{
    static constexpr std::pair<IntakeDecision::Action, const char *> table[] = {
        {IntakeDecision::Action::UseClient, "useClient"},
        {IntakeDecision::Action::CreateClient, "createClient"},
        {IntakeDecision::Action::LinkVisit, "linkVisit"},
        {IntakeDecision::Action::Dismiss, "dismiss"},
        {IntakeDecision::Action::Retry, "retry"},
        {IntakeDecision::Action::Acknowledge, "acknowledge"},
        {IntakeDecision::Action::AcceptSuggestion, "acceptSuggestion"},
        {IntakeDecision::Action::DismissSuggestion, "dismissSuggestion"},
    };
};
