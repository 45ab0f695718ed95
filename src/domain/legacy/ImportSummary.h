#pragma once

#include <QtCore/QStringView>

#include <array>
#include <utility>

class JsonObjectReader;
class JsonObjectWriter;

/** The counters of one import run for the summary view; all 0 when planning starts. */
struct ImportSummary
{
    int recordsInSource = 0;
    int emptyPages = 0;
    int csvRows = 0;
    int csvExact = 0;
    int csvApproximate = 0;
    int csvUnmatched = 0;
    int unchanged = 0;
    int changed = 0;
    int toImport = 0;
    int toDefer = 0;
    int newClients = 0;
    int reusedClients = 0;
    int newPets = 0;
    int reusedPets = 0;
    int newVisits = 0;
    int newContacts = 0;
    int confidentOwnerGroups = 0;
    int disputes = 0;
    int amountsExact = 0;
    int amountsUnknown = 0;
    int paymentCash = 0;
    int paymentCard = 0;
    int paymentPayPal = 0;
    int paymentUnknown = 0;
    int tipsExact = 0;
    int tipsUnknown = 0;
    int durationsExact = 0;
    int durationsNotExact = 0;
    int statusCompleted = 0;
    int statusCancelled = 0;
    int statusNeedsReview = 0;
    int weightsSeparated = 0;
    int speciesSet = 0;
    int speciesUpdates = 0;
    int remarks = 0;
    int contradictions = 0;

    friend bool operator==(const ImportSummary &, const ImportSummary &) = default;

    JsonObjectWriter toJson() const;
    /** Throws DecodingError for a missing required key or a value of the wrong type. */
    static ImportSummary fromJson(const JsonObjectReader &object);

    using Counter = int ImportSummary::*;
    /** Every counter with its stored name, in declaration order. */
    static const std::array<std::pair<QStringView, Counter>, 36> &counters();
};
