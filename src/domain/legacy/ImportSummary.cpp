/*
 * Carries the counters of an import run to and from JSON through one table that pairs each stored
 * name with a pointer to its member. Writing and reading both walk that table, so they cannot
 * disagree about a name or leave out a counter the other handles. The table is the only place
 * where a name is tied to its member.
 */
#include "domain/legacy/ImportSummary.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

// A new counter needs a member, a row here and a larger array size in the header and in both
// places below. Too many rows do not compile, but too few do: the rest of the array is then filled
// with null member pointers, which toJson and fromJson would dereference. The names are the stored
// keys, so renaming one makes summaries written under the old name unreadable.
const std::array<std::pair<QStringView, ImportSummary::Counter>, 36> &ImportSummary::counters()
{
    // Built on the first call and kept for the whole run of the program, so the returned reference
    // stays valid.
    static const std::array<std::pair<QStringView, Counter>, 36> table{{
        {u"recordsInSource", &ImportSummary::recordsInSource},
        {u"emptyPages", &ImportSummary::emptyPages},
        {u"csvRows", &ImportSummary::csvRows},
        {u"csvExact", &ImportSummary::csvExact},
        {u"csvApproximate", &ImportSummary::csvApproximate},
        {u"csvUnmatched", &ImportSummary::csvUnmatched},
        {u"unchanged", &ImportSummary::unchanged},
        {u"changed", &ImportSummary::changed},
        {u"toImport", &ImportSummary::toImport},
        {u"toDefer", &ImportSummary::toDefer},
        {u"newClients", &ImportSummary::newClients},
        {u"reusedClients", &ImportSummary::reusedClients},
        {u"newPets", &ImportSummary::newPets},
        {u"reusedPets", &ImportSummary::reusedPets},
        {u"newVisits", &ImportSummary::newVisits},
        {u"newContacts", &ImportSummary::newContacts},
        {u"confidentOwnerGroups", &ImportSummary::confidentOwnerGroups},
        {u"disputes", &ImportSummary::disputes},
        {u"amountsExact", &ImportSummary::amountsExact},
        {u"amountsUnknown", &ImportSummary::amountsUnknown},
        {u"paymentCash", &ImportSummary::paymentCash},
        {u"paymentCard", &ImportSummary::paymentCard},
        {u"paymentPayPal", &ImportSummary::paymentPayPal},
        {u"paymentUnknown", &ImportSummary::paymentUnknown},
        {u"tipsExact", &ImportSummary::tipsExact},
        {u"tipsUnknown", &ImportSummary::tipsUnknown},
        {u"durationsExact", &ImportSummary::durationsExact},
        {u"durationsNotExact", &ImportSummary::durationsNotExact},
        {u"statusCompleted", &ImportSummary::statusCompleted},
        {u"statusCancelled", &ImportSummary::statusCancelled},
        {u"statusNeedsReview", &ImportSummary::statusNeedsReview},
        {u"weightsSeparated", &ImportSummary::weightsSeparated},
        {u"speciesSet", &ImportSummary::speciesSet},
        {u"speciesUpdates", &ImportSummary::speciesUpdates},
        {u"remarks", &ImportSummary::remarks},
        {u"contradictions", &ImportSummary::contradictions},
    }};
    return table;
}

JsonObjectWriter ImportSummary::toJson() const
{
    JsonObjectWriter object;
    for (const auto &[name, counter] : counters())
        object.setInt(name, qint64(this->*counter));
    return object;
}

ImportSummary ImportSummary::fromJson(const JsonObjectReader &object)
{
    ImportSummary summary;
    // Each counter is required, none falls back to 0. A summary stored before a row was added to
    // the table therefore throws when it is read.
    for (const auto &[name, counter] : counters())
        summary.*counter = object.requireInt(name);
    return summary;
}
