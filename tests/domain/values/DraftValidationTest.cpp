/*
 * Pins which issues draft validation returns for client, section and pet drafts, and how issue
 * texts and record-based drafts come out. The client cases form a table: each row holds a draft,
 * an optional original and the expected issues, and one test body runs them all. Whole lists are
 * compared, so the order of issues and the lack of repeats count as much as their presence.
 */
#include "domain/clients/ClientDraft.h"
#include "domain/clients/ClientRecord.h"
#include "domain/pets/PetDraft.h"
#include "domain/sections/CustomSectionDraft.h"
#include "domain/values/DraftValidation.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Issues = QList<ValidationIssue>;

// Each call draws a fresh random id, so rows built from the same texts still carry different ids.
// The persisted flag decides whether a blank value counts as cleared or as missing.
ContactDraft row(bool persisted, const QString &value, const QString &label = {})
{
    return {QUuid::createUuid(), persisted, ContactKindValue::Phone, value, label};
}

ClientDraft client(const QString &name, QList<ContactDraft> contacts = {})
{
    return {name, {}, {}, std::move(contacts)};
}

struct ClientRow
{
    const char *name;
    ClientDraft draft;
    // std::nullopt makes the case a new client; a value makes it an edit of that earlier state.
    std::optional<ClientDraft> original;
    Issues expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClientRow.
void PrintTo(const ClientRow &row, std::ostream *out)
{
    *out << row.name;
}

class ClientValidation : public testing::TestWithParam<ClientRow>
{
};

} // namespace

TEST_P(ClientValidation, Table)
{
    EXPECT_EQ(DraftValidation::validate(GetParam().draft, GetParam().original), GetParam().expected);
}

// A blank name is missing on a new client, cleared if the original had one, and no issue if the
// original was blank too. In "contacts", two blank saved rows and two new rows with only a label
// give one issue of each kind, so repeats collapse. "all at once" lists the new row first, yet the
// cleared issue still precedes the missing one. A new row with blank value and label is ignored.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClientValidation,
    testing::Values(
        ClientRow{"new blank name", client(u"   "_s), std::nullopt, {ValidationIssue::ClientNameMissing}},
        ClientRow{"name cleared", client(u"   "_s), client(u"Max"_s), {ValidationIssue::ClientNameCleared}},
        ClientRow{"name was blank", client(u" "_s), client(u"\n"_s), {}},
        ClientRow{"contacts",
                  client(u"Max"_s, {row(true, u" "_s), row(true, {}), row(false, {}, u"Mobil"_s),
                                    row(false, {}, u"Büro"_s)}),
                  client(u"Max"_s),
                  {ValidationIssue::ContactValueCleared, ValidationIssue::ContactValueMissing}},
        ClientRow{"empty new row", client(u"Max"_s, {row(false, u"  "_s, u" "_s)}), std::nullopt, {}},
        ClientRow{"all at once", client({}, {row(false, {}, u"x"_s), row(true, {})}), std::nullopt,
                  {ValidationIssue::ClientNameMissing, ValidationIssue::ContactValueCleared,
                   ValidationIssue::ContactValueMissing}}));

TEST(DraftValidation, SectionNeedsATitleOnly)
{
    EXPECT_EQ(DraftValidation::validate(CustomSectionDraft{u" \n"_s, u"Text"_s}),
              Issues{ValidationIssue::SectionTitleMissing});
    EXPECT_EQ(DraftValidation::validate(CustomSectionDraft{u"Titel"_s, {}}), Issues{});
}

TEST(DraftValidation, NewPetNeedsAnOwner)
{
    // The second argument marks the pet as new. Only then does an absent owner raise an issue;
    // with false the same draft passes.
    EXPECT_EQ(DraftValidation::validate(PetDraft{}, true), Issues{ValidationIssue::OwnerMissing});
    EXPECT_EQ(DraftValidation::validate(PetDraft{}, false), Issues{});
    PetDraft withOwner;
    withOwner.ownerID = QUuid::createUuid();
    EXPECT_EQ(DraftValidation::validate(withOwner, true), Issues{});
}

TEST(ValidationIssue, MessagesJoinOnePerLine)
{
    // Texts are joined by a single line break, with none after the last one.
    EXPECT_EQ(germanText(Issues{ValidationIssue::PetMissing, ValidationIssue::VisitDateMissing}),
              u"Bitte ein bestehendes Tier auswählen.\nBitte ein Datum für den Besuch wählen."_s);
    EXPECT_EQ(germanText(ValidationIssue::ContactValueCleared),
              u"Ein gespeicherter Kontakt darf nicht geleert werden. Löschen ist in dieser Version "
              u"noch nicht möglich – bitte den Wert korrigieren."_s);
    EXPECT_EQ(germanText(ValidationIssue::DurationInvalid),
              u"Tatsächliche Dauer: bitte Stunden und Minuten als ganze Zahlen eingeben, z. B. 1 Std. "
              u"30 Min. – insgesamt 1 Min. bis 24 Std., neben Stunden höchstens 59 Min. Beide Felder "
              u"leer = unbekannt."_s);
}

TEST(Drafts, MadeFromRecords)
{
    ContactRecord contact;
    contact.id = QUuid::createUuid();
    // Validation elsewhere treats "fax" as an unrecognized kind; the draft must carry it through
    // unchanged.
    contact.kind = ContactKind::fromRawValue(u"fax"_s);
    contact.rawValue = u"0123"_s;
    ClientRecord record;
    record.displayName = u"Max"_s;
    record.note = u"Stammkunde"_s;
    record.contacts = {contact};

    const ClientDraft draft = ClientDraft::fromRecord(record);
    // A contact from a record keeps its id and is marked persisted, while the unset label becomes
    // an empty text.
    EXPECT_EQ(draft, (ClientDraft{u"Max"_s, {}, u"Stammkunde"_s,
                                  {{contact.id, true, contact.kind, u"0123"_s, {}}}}));

    // A new row already has an id before it is saved, so it can be told apart from other rows.
    const ContactDraft added = ContactDraft::newRow();
    EXPECT_FALSE(added.isPersisted);
    EXPECT_FALSE(added.id.isNull());
    EXPECT_EQ(added.kind, ContactKindValue::Phone);
}
