#pragma once

#include "domain/visits/PaymentMethod.h"

#include <QtCore/QtGlobal>

#include <optional>

/** An amount cell as read: exact, a suggestion to confirm, empty or unreadable. */
struct LegacyMoney
{
    enum class Outcome { Exact, Empty, Unreadable, Suggestion };

    Outcome outcome = Outcome::Empty;
    std::optional<qint64> cents;
    std::optional<PaymentMethod> method;
    std::optional<qint64> suggestedCents;
    std::optional<PaymentMethod> suggestedMethod;

    friend bool operator==(const LegacyMoney &, const LegacyMoney &) = default;
};
