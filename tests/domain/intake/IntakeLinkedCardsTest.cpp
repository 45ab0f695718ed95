/*
 * Checks the short detail texts for a linked client and a linked pet. Each table row is copied
 * into a fresh record, and IntakeLinkedCards joins the parts it takes from there with a middle
 * dot. The client text uses the city and the first contact, the pet text the species and the sex.
 */
#include "domain/intake/IntakeLinkedCards.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

ContactRecord linkedCardsContact(const QString &rawValue, int sortIndex)
{
    ContactRecord contact;
    contact.rawValue = rawValue;
    contact.sortIndex = sortIndex;
    return contact;
}

} // namespace

TEST(IntakeLinkedCards, ClientDetail)
{
    const struct
    {
        const char *name;
        std::optional<QString> city;
        QList<ContactRecord> contacts;
        QString detail;
    } rows[] = {
        {"blank city, first contact by sort index", u" \n"_s,
         {linkedCardsContact(u"0171 2"_s, 2), linkedCardsContact(u"0171 1"_s, 1)}, u"0171 1"_s},
        {"city and contact shown untrimmed", u" Köln"_s, {linkedCardsContact(u"e@example.org "_s, 0)},
         u" Köln · e@example.org "_s},
        {"equal indexes keep the stored order", std::nullopt,
         {linkedCardsContact(u"first"_s, 1), linkedCardsContact(u"second"_s, 1)}, u"first"_s},
        {"a blank first contact is not replaced", u"Köln"_s,
         {linkedCardsContact(u" "_s, 0), linkedCardsContact(u"0171 1"_s, 1)}, u"Köln"_s},
        {"nothing", std::nullopt, {}, u""_s},
    };
    for (const auto &row : rows) {
        ClientRecord client;
        client.city = row.city;
        client.contacts = row.contacts;
        // Blank parts vanish together with their separator, yet kept parts are not trimmed. The
        // contact is chosen by lowest sortIndex before its text is looked at, so a blank one at
        // index 0 hides 0171 1 at index 1.
        EXPECT_EQ(IntakeLinkedCards::clientDetail(client), row.detail) << row.name;
    }
}

TEST(IntakeLinkedCards, PetDetail)
{
    const struct
    {
        QString species;
        QString sex;
        QString detail;
    } rows[] = {
        {u"dog"_s, u"male"_s, u"Hund · Männlich"_s},
        {u"cat"_s, u"unknown"_s, u"Katze"_s},
        {u"unknown"_s, u"female"_s, u"Unbekannt · Weiblich"_s},
        {u"rabbit"_s, u"x"_s, u"Unbekannter Wert (rabbit) · Unbekannter Wert (x)"_s},
    };
    for (const auto &row : rows) {
        PetRecord pet;
        pet.species = PetSpecies::fromRawValue(row.species);
        pet.sex = PetSex::fromRawValue(row.sex);
        // The known value unknown is left out as a sex but shown as a species. Values outside the
        // known set appear with their raw text.
        EXPECT_EQ(IntakeLinkedCards::petDetail(pet), row.detail) << row.species.toStdString();
    }
}
