/*
 * Checks the short identity built from what the customer booked: JSON goes through
 * BookingSnapshotView::of into IntakeBookedIdentity::make, and the resulting names and detail
 * lines are compared.
 */
#include "base/json/JsonReader.h"
#include "domain/intake/BookingSnapshotView.h"
#include "domain/intake/IntakeBookedIdentity.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<IntakeBookedIdentity> bookedIdentityOf(const QByteArray &json)
{
    return IntakeBookedIdentity::make(BookingSnapshotView::of(JsonReader::parse(json)));
}

} // namespace

TEST(IntakeBookedIdentity, NoBookingDataGivesNoIdentity)
{
    // A missing snapshot gives no identity, while an empty object gives one that equals a
    // default-constructed identity.
    EXPECT_EQ(IntakeBookedIdentity::make(std::nullopt), std::nullopt);
    EXPECT_EQ(bookedIdentityOf("{}"), IntakeBookedIdentity{});
}

TEST(IntakeBookedIdentity, ReadsOwnerAndPetAsBooked)
{
    const std::optional<IntakeBookedIdentity> identity = bookedIdentityOf(
        R"({"customerName": "Erika Muster", "phone": "0171 234", "email": "e@example.org", "customerCity": "Köln",
            "animalName": "Bello", "breed": "Pudel", "animalType": "dog", "animalSex": "female"})");
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->customer, u"Erika Muster"_s);
    // The email is left out because a phone number is there; phone and city are joined by a middle
    // dot.
    EXPECT_EQ(identity->customerDetail, u"0171 234 · Köln"_s);
    EXPECT_EQ(identity->animal, u"Bello"_s);
    EXPECT_EQ(identity->breed, u"Pudel"_s);
    // The animal type is shown as the customer wrote it.
    EXPECT_EQ(identity->animalDetail, u"dog · Weiblich"_s);
}

TEST(IntakeBookedIdentity, DetailLines)
{
    // The email stands in when the phone is missing or blank. The sex male is translated, while
    // unknown and w are shown as stored. A single part gets no separator, and with no parts the
    // line is empty.
    const struct
    {
        const char *json;
        QString customerDetail;
        QString animalDetail;
    } rows[] = {
        {R"({"email": "e@example.org", "animalSex": "male"})", u"e@example.org"_s, u"Männlich"_s},
        {R"({"phone": " ", "email": "e@example.org", "animalSex": "unknown"})", u"e@example.org"_s, u"unknown"_s},
        {R"({"customerCity": "Köln", "animalType": "Katze", "animalSex": "w"})", u"Köln"_s, u"Katze · w"_s},
        {R"({"customerName": "Erika", "animalName": "Bello"})", u""_s, u""_s},
    };
    for (const auto &row : rows) {
        const std::optional<IntakeBookedIdentity> identity = bookedIdentityOf(row.json);
        ASSERT_TRUE(identity) << row.json;
        EXPECT_EQ(identity->customerDetail, row.customerDetail) << row.json;
        EXPECT_EQ(identity->animalDetail, row.animalDetail) << row.json;
    }
}
