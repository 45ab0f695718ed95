/*
 * Checks which changes to saved booking rows may be committed. Each case starts from one saved
 * intake and one saved observation, edits or adds rows and saves. Fields that say what a row is or
 * where it came from must stay fixed, while status, note, visit and date may change. A refused
 * save is recognised by its error domain and a code, 1 for an observation and 2 for an intake.
 */
#include "persistence/store/SavedCommit.h"

#include "persistence/errors/BookingIntegrityError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct SavedRows
{
    BookingIntakeMO *intake = nullptr;
    PetObservationMO *observation = nullptr;
};

struct BookingCase
{
    const char *name;
    // Makes the edits and leaves the saving to the test, so several edits in one case are judged
    // as one commit.
    std::function<void(const SavedRows &)> change;
    int code = 0; // 0 when the change saves
};

const BookingCase bookingCases[] = {
    {"IntakeSourceBookingIDChanged", [](const SavedRows &rows) { rows.intake->setSourceBookingID(4712); }, 2},
    {"IntakeConnectorIDChanged", [](const SavedRows &rows) { rows.intake->setConnectorID(QUuid::createUuid()); }, 2},
    {"IntakeIdChanged", [](const SavedRows &rows) { rows.intake->setId(QUuid::createUuid()); }, 2},
    {"IntakeStateAndDecisionChanged",
     [](const SavedRows &rows) {
         // Starts from the row's current payload, so applying it changes the state and nothing
         // else.
         BookingIntakePayloadV5 payload = rows.intake->makePayload();
         payload.state = u"needs_review"_s;
         rows.intake->apply(payload);
         rows.intake->setDecision(decisionTo(IntakeDecision::Action::Dismiss));
         rows.intake->setLocalVersion(2);
     },
     0},
    {"IntakeIdentityWrittenAgainUnchanged",
     [](const SavedRows &rows) { rows.intake->setSourceBookingID(rows.intake->sourceBookingID()); }, 0},
    {"NewIntake", [](const SavedRows &rows) { addBookingIntake(rows.intake->context(), 9); }, 0},
    {"ObservationKindChanged", [](const SavedRows &rows) { rows.observation->setKind(u"behavior"_s); }, 1},
    {"ObservationPetChanged", [](const SavedRows &rows) { rows.observation->setPetID(QUuid::createUuid()); }, 1},
    {"ObservationSourceKindChanged", [](const SavedRows &rows) { rows.observation->setSourceKind(u"booking"_s); }, 1},
    {"ObservationIntakeSet",
     [](const SavedRows &rows) { rows.observation->setIntakeID(*rows.intake->id()); }, 1},
    {"ObservationIdChanged", [](const SavedRows &rows) { rows.observation->setId(QUuid::createUuid()); }, 1},
    {"ObservationStatusNoteAndVisitChanged",
     [](const SavedRows &rows) {
         rows.observation->setStatus(u"withdrawn"_s);
         rows.observation->setNote(u"erledigt"_s);
         rows.observation->setVisitID(QUuid::createUuid());
         rows.observation->setObservedOn(u"2026-03-01"_s);
     },
     0},
    {"NewObservationFromTheIntake",
     [](const SavedRows &rows) {
         // The same setIntakeID call is refused with code 1 on the saved observation. It passes
         // here because the row is new in this commit.
         addPetObservation(rows.intake->context(), QUuid::createUuid())->setIntakeID(*rows.intake->id());
     },
     0},
};

class BookingIntegrity : public SavedCommit, public testing::TestWithParam<BookingCase>
{
protected:
    BookingIntegrity()
    {
        rows.intake = addBookingIntake(*context);
        rows.observation = addPetObservation(*context, QUuid::createUuid());
        // Identity is fixed once a row is stored, so without this save the rows would count as new
        // and the cases could change them freely.
        context->save();
    }

    SavedRows rows;
};

TEST_P(BookingIntegrity, SaveIsCheckedAsAWhole)
{
    GetParam().change(rows);
    // Code 0 goes with an empty domain, which stands for a save that goes through.
    expectSave(GetParam().code ? BookingIntegrityError::domainSuffix : QLatin1StringView(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Rows, BookingIntegrity, testing::ValuesIn(bookingCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(BookingIntegrityError, ComparesAndReadsByItsCode)
{
    using Case = BookingIntegrityError::Case;
    // The case table above relies on these numbers; 3 lies just past them and gives no case.
    EXPECT_EQ(BookingIntegrityError::fromCode(1), Case::ObservationIdentityChanged);
    EXPECT_EQ(BookingIntegrityError::fromCode(2), Case::IntakeIdentityChanged);
    EXPECT_FALSE(BookingIntegrityError::fromCode(3));
    EXPECT_EQ(BookingIntegrityError(Case::IntakeIdentityChanged), BookingIntegrityError(Case::IntakeIdentityChanged));
    EXPECT_NE(BookingIntegrityError(Case::IntakeIdentityChanged),
              BookingIntegrityError(Case::ObservationIdentityChanged));
}

} // namespace
