/*
 * Checks whether the cards of a linked booking count as newly created or already existing.
 * IntakeCardOrigins::of works from the state and the reason code, and for decided_existing_client
 * the stored decision settles the pet's origin.
 */
#include "domain/intake/BookingIntakeRecord.h"
#include "domain/intake/IntakeCardOrigin.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(IntakeCardOrigin, ByStateAndReasonCode)
{
    constexpr IntakeCardOrigin C = IntakeCardOrigin::Created;
    constexpr IntakeCardOrigin E = IntakeCardOrigin::Existing;
    const struct
    {
        QString state;
        std::optional<QString> reasonCode;
        IntakeCardOrigins origins;
    } rows[] = {
        {u"linked"_s, u"new_client"_s, {C, C, C}},
        {u"linked"_s, u"decided_new_client"_s, {C, C, C}},
        {u"linked"_s, u"existing_pet"_s, {E, E, C}},
        {u"linked"_s, u"new_pet"_s, {E, C, C}},
        {u"linked"_s, u"linked_existing"_s, {E, E, E}},
        {u"linked"_s, u"decided_link_visit"_s, {E, E, E}},
        {u"linked"_s, u"changed"_s, {}},
        {u"linked"_s, std::nullopt, {}},
        {u"needs_match"_s, u"new_client"_s, {}},
    };
    // The reason code alone is not enough: new_client gives origins when linked but none in
    // needs_match. A linked record without a code, or with changed, has none either.
    for (const auto &row : rows) {
        BookingIntakeRecord record;
        record.state = IntakeState::fromRawValue(row.state);
        record.reasonCode = row.reasonCode;
        EXPECT_EQ(IntakeCardOrigins::of(record), row.origins)
            << row.state.toStdString() << " " << row.reasonCode.value_or(u"-"_s).toStdString();
    }
}

TEST(IntakeCardOrigin, AnExistingClientDecisionTellsThePetsOrigin)
{
    BookingIntakeRecord record;
    record.state = IntakeStateValue::Linked;
    record.reasonCode = u"decided_existing_client"_s;
    using O = IntakeCardOrigin;
    // Without a decision the pet's origin stays open while the other two are known.
    EXPECT_EQ(IntakeCardOrigins::of(record), (IntakeCardOrigins{O::Existing, std::nullopt, O::Created}));

    IntakeDecision decision;
    decision.action = IntakeDecision::Action::UseClient;
    record.decision = decision;
    EXPECT_EQ(IntakeCardOrigins::of(record).pet, O::Created);
    // The same record is changed step by step, so the order counts. This pet id is still set when
    // the action becomes Acknowledge below, which shows that the id tells the origin only together
    // with UseClient.
    record.decision->petID = QUuid::createUuid();
    EXPECT_EQ(IntakeCardOrigins::of(record).pet, O::Existing);
    record.decision->action = IntakeDecision::Action::Acknowledge;
    EXPECT_EQ(IntakeCardOrigins::of(record).pet, std::nullopt);
}
