/*
 * Derives from a linked record's reason code whether its client, pet and visit were created or
 * already there. Codes are compared as exact text, and each result lists client, pet, visit in
 * that order. A record in another state, without a code or with a code not listed here gives three
 * absent origins.
 */
#include "domain/intake/IntakeCardOrigin.h"

#include "domain/intake/BookingIntakeRecord.h"

using namespace Qt::StringLiterals;

IntakeCardOrigins IntakeCardOrigins::of(const BookingIntakeRecord &record)
{
    if (record.state != IntakeStateValue::Linked || !record.reasonCode)
        return {};
    constexpr IntakeCardOrigin created = IntakeCardOrigin::Created;
    constexpr IntakeCardOrigin existing = IntakeCardOrigin::Existing;
    const QString &code = *record.reasonCode;
    if (code == u"new_client"_s || code == u"decided_new_client"_s)
        return {created, created, created};
    if (code == u"existing_pet"_s)
        return {existing, existing, created};
    if (code == u"new_pet"_s)
        return {existing, created, created};
    if (code == u"linked_existing"_s || code == u"decided_link_visit"_s)
        return {existing, existing, existing};
    if (code == u"decided_existing_client"_s) {
        // Only a stored "use client" decision tells whether a pet was chosen or created.
        std::optional<IntakeCardOrigin> pet;
        // A set petID means the pet existed, an absent one that it was created. Without such a
        // decision only the pet's origin stays absent; client and visit are still reported.
        if (record.decision && record.decision->action == IntakeDecision::Action::UseClient)
            pet = record.decision->petID ? existing : created;
        return {existing, pet, created};
    }
    return {};
}
