/*
 * Checks how client, contact, pet, visit and custom section rows turn into records, list items and
 * payloads. The fixture links one client, one pet and one visit in an in-memory store, and the
 * tests add or blank values before converting. Records turn stored texts into typed values, list
 * items read less, and payloads pass texts on, so a damaged row can fail one conversion and pass
 * another. The last tests compare batched conversions with single ones and read the relations of
 * 1200 parents.
 */
#include "persistence/store/TestSchema.h"
#include "support/ModelStore.h"

#include "base/text/UuidText.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/RecordMapping.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The members are public because the corruption cases further down reach the context from lambdas
// outside the class.
class CoreMapping : public testing::Test
{
public:
    CoreMapping() : context(openInMemoryStore())
    {
        client = addClient(*context, u"Anna Berg"_s);
        client->setCity(u"Bonn"_s);
        pet = addPet(client, u"Bello"_s);
        pet->setBreed(u"Pudel"_s);
        visit = addVisit(pet);
    }

    std::unique_ptr<StoreContext> context;
    ClientMO *client = nullptr;
    PetMO *pet = nullptr;
    VisitMO *visit = nullptr;
};

TEST_F(CoreMapping, ClientWithContactsInTheirOrder)
{
    // The contacts are added with sort index 2, 1 and 1, so the expected order cannot be the order
    // of creation.
    ContactMO *second = addContact(client, u"anna@example.org"_s, 2);
    ContactMO *firstA = addContact(client, u"0170 1"_s, 1);
    ContactMO *firstB = addContact(client, u"0170 2"_s, 1);
    second->setLabel(u"privat"_s);
    // Two contacts share index 1 and are then ordered by their ids as upper-case text. Which one
    // comes first depends on those ids, so the test works it out here.
    const bool aFirst = uuidUpperText(*firstA->id()) < uuidUpperText(*firstB->id());

    const ClientRecord record = client->makeRecord();
    EXPECT_EQ(record.id, *client->id());
    EXPECT_EQ(record.displayName, u"Anna Berg"_s);
    EXPECT_EQ(record.city, u"Bonn"_s);
    EXPECT_EQ(record.note, std::nullopt);
    EXPECT_EQ(record.sync, (SyncMetadata{testInstant(), testInstant(60), 1, std::nullopt}));
    ASSERT_EQ(record.contacts.size(), 3);
    EXPECT_EQ(record.contacts[0].rawValue, aFirst ? u"0170 1"_s : u"0170 2"_s);
    EXPECT_EQ(record.contacts[1].rawValue, aFirst ? u"0170 2"_s : u"0170 1"_s);
    // A contact inside a client's record must equal the same contact converted by itself.
    EXPECT_EQ(record.contacts[2], second->makeRecord());
    EXPECT_EQ(record.contacts[2].label, u"privat"_s);
    EXPECT_EQ(record.contacts[2].clientID, record.id);
}

TEST_F(CoreMapping, ContactPayloadKeepsAnUnknownKind)
{
    ContactMO *contact = addContact(client, u"@anna"_s, 3);
    contact->setKind(u"mastodon"_s);
    contact->setNormalizedValue(u"@anna"_s);
    contact->setServerRevision(12);
    // Whole payloads are compared, so a field that is not set here has to come out with its
    // default.
    ContactPayloadV1 expected;
    expected.id = *contact->id();
    expected.clientID = *client->id();
    expected.kind = u"mastodon"_s;
    expected.rawValue = u"@anna"_s;
    expected.normalizedValue = u"@anna"_s;
    expected.sortIndex = 3;
    expected.createdAt = testInstant();
    expected.updatedAt = testInstant(60);
    expected.localVersion = 1;
    EXPECT_EQ(contact->makePayload(), expected);
    EXPECT_EQ(contact->makeRecord().sync.serverRevision, 12);
}

TEST_F(CoreMapping, ClientListItemReadsNamesAndContacts)
{
    // A pet without a name and one with only spaces both appear under the placeholder.
    addPet(client, std::nullopt);
    addPet(client, u"   "_s);
    addContact(client, u"0228 9"_s, 5)->setLabel(u"Büro"_s);
    // Without a raw value the contact is left out of the values, although its index 1 falls
    // between the other two.
    addContact(client, u"x"_s, 1)->setValue(ContactMO::RawValue, StoreValue());
    addContact(client, u"0170 0"_s, 0);

    const ClientListItem item = client->makeListItem();
    EXPECT_EQ(item.petNames, (QStringList{u"Bello"_s, u"Ohne Namen"_s, u"Ohne Namen"_s}));
    // Values follow the sort index, 0 then 5. Labels come only from contacts that have one, so the
    // two lists can differ in length and must not be paired by position.
    EXPECT_EQ(item.contactValues, (QStringList{u"0170 0"_s, u"0228 9"_s}));
    EXPECT_EQ(item.contactLabels, QStringList{u"Büro"_s});
    EXPECT_EQ(item.createdAt, testInstant());
    EXPECT_EQ(item.city, u"Bonn"_s);
}

TEST_F(CoreMapping, PetRecordListItemAndPayload)
{
    // Together with the fixture's visit this gives the count of 2 that record and list item
    // expect.
    addVisit(pet);
    addContact(client, u"0170 1"_s);
    pet->setSex(u"male"_s);
    pet->setIsDemoRecord(true);

    const PetRecord record = pet->makeRecord();
    EXPECT_EQ(record.clientID, *client->id());
    EXPECT_EQ(record.ownerDisplayName, u"Anna Berg"_s);
    // The record holds typed values while the payload keeps the stored text: male is
    // PetSexValue::Male here and stays "male" in the payload below.
    EXPECT_EQ(record.species, PetSpeciesValue::Dog);
    EXPECT_EQ(record.sex, PetSexValue::Male);
    EXPECT_EQ(record.breed, u"Pudel"_s);
    EXPECT_EQ(record.visitCount, 2);
    EXPECT_TRUE(record.isDemoRecord);

    const PetListItem item = pet->makeListItem();
    EXPECT_EQ(item.ownerID, *client->id());
    EXPECT_EQ(item.ownerCity, u"Bonn"_s);
    EXPECT_EQ(item.ownerContactValues, QStringList{u"0170 1"_s});
    EXPECT_EQ(item.visitCount, 2);

    const PetPayloadV1 payload = pet->makePayload();
    EXPECT_EQ(payload.species, u"dog"_s);
    EXPECT_EQ(payload.sex, u"male"_s);
    EXPECT_EQ(payload.name, u"Bello"_s);
    EXPECT_TRUE(payload.isDemoRecord);
}

TEST_F(CoreMapping, PetSpeciesAbsentOrEmpty)
{
    // A missing species reads as unknown in both views. An empty text is a stored value, so the
    // payload keeps it and the record marks it as not recognized.
    pet->setValue(PetMO::Species, StoreValue());
    EXPECT_EQ(pet->makeRecord().species, PetSpeciesValue::Unknown);
    EXPECT_EQ(pet->makePayload().species, u"unknown"_s);
    pet->setSpecies(QString());
    EXPECT_FALSE(pet->makeRecord().species.isRecognized());
    EXPECT_EQ(pet->makePayload().species, QString());
}

TEST_F(CoreMapping, VisitRecordAndPayload)
{
    visit->setPaymentMethod(u"bitcoin"_s);
    visit->setAmountCents(4550);
    visit->setDurationMinutes(90);
    visit->setSourceSystem(u"notion"_s);
    visit->setCareProducts(u"Shampoo"_s);
    // Both blanked columns have a fallback when read: EUR for the currency and needs review for
    // the status.
    visit->setValue(VisitMO::CurrencyCode, StoreValue());
    visit->setValue(VisitMO::Status, StoreValue());

    const VisitRecord record = visit->makeRecord();
    EXPECT_EQ(record.petID, *pet->id());
    EXPECT_EQ(record.clientID, *client->id());
    EXPECT_EQ(record.petName, u"Bello"_s);
    EXPECT_EQ(record.petBreed, u"Pudel"_s);
    EXPECT_EQ(record.ownerDisplayName, u"Anna Berg"_s);
    EXPECT_EQ(record.visitDate, CalendarDate::fromYearMonthDay(2026, 3, 1));
    EXPECT_EQ(record.paymentMethod, PaymentMethod::fromRawValue(u"bitcoin"_s));
    EXPECT_EQ(record.currencyCode, u"EUR"_s);
    EXPECT_EQ(record.status, VisitStatusValue::NeedsReview);
    // Provenance needs both the source system and the record id, and only the system is set so
    // far. The payload passes the system on by itself; the record gains its provenance below, once
    // page-7 is set.
    EXPECT_EQ(record.provenance, std::nullopt);
    EXPECT_EQ(record.amountCents, 4550);
    EXPECT_EQ(record.durationMinutes, 90);
    EXPECT_EQ(record.careProducts, u"Shampoo"_s);

    // With true and false the payload holds the care products and marks the clipper blades as not
    // in the schema. With the flags swapped, the blades are in the schema but have no value. The
    // two states must stay distinct.
    const VisitPayloadV2 payload = visit->makePayload(true, false);
    EXPECT_EQ(payload.paymentMethod, PaymentMethodPayloadField::value(u"bitcoin"_s));
    EXPECT_EQ(payload.currencyCode, u"EUR"_s);
    EXPECT_EQ(payload.status, u"needsReview"_s);
    EXPECT_EQ(payload.sourceSystem, u"notion"_s);
    EXPECT_EQ(payload.sourceRecordID, std::nullopt);
    EXPECT_EQ(payload.visitDate, u"2026-03-01"_s);
    EXPECT_EQ(payload.careProducts, CareProductsPayloadField::value(u"Shampoo"_s));
    EXPECT_EQ(payload.clipperBlades, CareProductsPayloadField::notInSchema());
    EXPECT_EQ(visit->makePayload(false, true).clipperBlades, CareProductsPayloadField::value(std::nullopt));

    visit->setPaymentMethod(std::nullopt);
    visit->setSourceRecordID(u"page-7"_s);
    EXPECT_EQ(visit->makeRecord().paymentMethod, std::nullopt);
    EXPECT_EQ(visit->makeRecord().provenance, (Provenance{u"notion"_s, u"page-7"_s}));
    // A cleared payment method is still a field of the payload, one that holds no value.
    EXPECT_EQ(visit->makePayload(false, false).paymentMethod, PaymentMethodPayloadField::value(std::nullopt));
}

TEST_F(CoreMapping, SectionOwnerRecordAndPayload)
{
    CustomSectionMO *section = addSection(*context);
    section->setVisit(visit);
    section->setSortIndex(2);
    // The owner follows from whichever parent link is set, here the visit's.
    EXPECT_EQ(section->storedOwner(), SectionOwner::visit(*visit->id()));
    const CustomSectionPayloadV2 payload = section->makePayload();
    EXPECT_EQ(payload.ownerType, u"visit"_s);
    EXPECT_EQ(payload.ownerID, *visit->id());
    EXPECT_EQ(payload.title, u"Allergien"_s);
    EXPECT_EQ(payload.sortIndex, 2);
    // A missing text reads as an empty one and does not make the row corrupt.
    section->setValue(CustomSectionMO::Text, StoreValue());
    EXPECT_EQ(section->makeRecord().text, QString());
}

// A row that lacks what its conversion needs is refused with the kind named.
struct CorruptCase
{
    const char *name;
    // Gets the fixture besides the three rows because some cases need its context to add a
    // section.
    std::function<void(CoreMapping &, ClientMO *, PetMO *, VisitMO *)> damage;
    std::function<void(ClientMO *, PetMO *, VisitMO *)> convert;
    // The type whose conversion fails, which need not be the damaged row: a pet's list item whose
    // client lacks an id is reported as Pet.
    SyncEntityType kind;
};

class CorruptRows : public CoreMapping, public testing::WithParamInterface<CorruptCase>
{
};

// convert gets only the fixture's three rows, so it has to fetch a contact or section that damage
// added. The fixture holds none of its own, so first() finds the added one. A broken contact met
// while converting a client is reported as Contact, not Client.
const CorruptCase corruptCases[] = {
    {"ContactWithoutCreatedAt",
     [](auto &, ClientMO *c, PetMO *, VisitMO *) { addContact(c, u"1"_s)->setValue(ContactMO::CreatedAt, {}); },
     [](ClientMO *c, PetMO *, VisitMO *) { c->makeRecord(); }, SyncEntityType::Contact},
    {"ContactWithoutClient",
     [](auto &, ClientMO *c, PetMO *, VisitMO *) { addContact(c, u"1"_s)->setClient(nullptr); },
     [](ClientMO *c, PetMO *, VisitMO *) {
         c->context().fetch<ContactMO>({ContactMO::entityName}).first()->makePayload();
     },
     SyncEntityType::Contact},
    {"ClientWithoutId", [](auto &, ClientMO *c, PetMO *, VisitMO *) { c->setValue(ClientMO::Id, {}); },
     [](ClientMO *c, PetMO *, VisitMO *) { c->makeRecord(); }, SyncEntityType::Client},
    {"ClientWithoutUpdatedAt", [](auto &, ClientMO *c, PetMO *, VisitMO *) { c->setValue(ClientMO::UpdatedAt, {}); },
     [](ClientMO *c, PetMO *, VisitMO *) { c->makeRecord(); }, SyncEntityType::Client},
    {"ClientListItemWithoutCreatedAt",
     [](auto &, ClientMO *c, PetMO *, VisitMO *) { c->setValue(ClientMO::CreatedAt, {}); },
     [](ClientMO *c, PetMO *, VisitMO *) { c->makeListItem(); }, SyncEntityType::Client},
    {"PetWithoutClient", [](auto &, ClientMO *, PetMO *p, VisitMO *) { p->setClient(nullptr); },
     [](ClientMO *, PetMO *p, VisitMO *) { p->makePayload(); }, SyncEntityType::Pet},
    {"PetListItemOfClientWithoutId", [](auto &, ClientMO *c, PetMO *, VisitMO *) { c->setValue(ClientMO::Id, {}); },
     [](ClientMO *, PetMO *p, VisitMO *) { p->makeListItem(); }, SyncEntityType::Pet},
    {"PetWithoutUpdatedAt", [](auto &, ClientMO *, PetMO *p, VisitMO *) { p->setValue(PetMO::UpdatedAt, {}); },
     [](ClientMO *, PetMO *p, VisitMO *) { p->makeRecord(); }, SyncEntityType::Pet},
    {"VisitDateOfMonth13", [](auto &, ClientMO *, PetMO *, VisitMO *v) { v->setVisitDate(u"2026-13-01"_s); },
     [](ClientMO *, PetMO *, VisitMO *v) { v->makeRecord(); }, SyncEntityType::Visit},
    {"VisitOfPetWithoutClient", [](auto &, ClientMO *, PetMO *p, VisitMO *) { p->setClient(nullptr); },
     [](ClientMO *, PetMO *, VisitMO *v) { v->makeRecord(); }, SyncEntityType::Visit},
    {"VisitPayloadWithoutPet", [](auto &, ClientMO *, PetMO *, VisitMO *v) { v->setPet(nullptr); },
     [](ClientMO *, PetMO *, VisitMO *v) { v->makePayload(true, true); }, SyncEntityType::Visit},
    {"VisitPayloadWithoutCreatedAt",
     [](auto &, ClientMO *, PetMO *, VisitMO *v) { v->setValue(VisitMO::CreatedAt, {}); },
     [](ClientMO *, PetMO *, VisitMO *v) { v->makePayload(false, false); }, SyncEntityType::Visit},
    {"SectionOnClientAndVisit",
     [](auto &f, ClientMO *c, PetMO *, VisitMO *v) {
         // Two parents leave the owner ambiguous, and the conversion refuses the row instead of
         // choosing one.
         CustomSectionMO *section = addSection(*f.context);
         section->setClient(c);
         section->setVisit(v);
     },
     [](ClientMO *c, PetMO *, VisitMO *) {
         c->context().fetch<CustomSectionMO>({CustomSectionMO::entityName}).first()->makePayload();
     },
     SyncEntityType::CustomSection},
    {"SectionWithoutParent", [](auto &f, ClientMO *, PetMO *, VisitMO *) { addSection(*f.context); },
     [](ClientMO *c, PetMO *, VisitMO *) {
         c->context().fetch<CustomSectionMO>({CustomSectionMO::entityName}).first()->storedOwner();
     },
     SyncEntityType::CustomSection},
    {"SectionOfParentWithoutId",
     [](auto &f, ClientMO *c, PetMO *, VisitMO *) {
         // The section itself is complete, but its owner is named by the parent's id, so a parent
         // without one makes the section unreadable.
         addSection(*f.context)->setClient(c);
         c->setValue(ClientMO::Id, {});
     },
     [](ClientMO *c, PetMO *, VisitMO *) {
         c->context().fetch<CustomSectionMO>({CustomSectionMO::entityName}).first()->makeRecord();
     },
     SyncEntityType::CustomSection},
};

TEST_P(CorruptRows, AreRefusedWithTheirKind)
{
    const CorruptCase &row = GetParam();
    // No save follows the damage, so it is the conversion that has to refuse the row, not the
    // checks made at a save.
    row.damage(*this, client, pet, visit);
    const auto error = thrownBy<CRMError>([&] { row.convert(client, pet, visit); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, CRMError::corruptRecord(row.kind));
}

INSTANTIATE_TEST_SUITE_P(Rows, CorruptRows, testing::ValuesIn(corruptCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(CoreMapping, PartialRowsThatStillConvert)
{
    // A broken contact fails the client's record, not its list item.
    addContact(client, u"1"_s)->setValue(ContactMO::CreatedAt, {});
    // The list item does without updatedAt but not without createdAt, as the table above shows.
    client->setValue(ClientMO::UpdatedAt, {});
    EXPECT_NO_THROW(client->makeListItem());
    // The payload of a visit reads neither the date nor the pet's owner.
    visit->setVisitDate(u"2026-13-01"_s);
    pet->setClient(nullptr);
    EXPECT_EQ(visit->makePayload(false, false).visitDate, u"2026-13-01"_s);
}

TEST_F(CoreMapping, BatchedConversionsEqualTheSingleOnes)
{
    // The groups are uneven: Ben has two contacts added against their sort order and a pet with
    // two visits, Carla has no contact and no pet. A batch that mixed up parents or skipped the
    // empty one would differ from the single results.
    ClientMO *ben = addClient(*context, u"Ben"_s);
    addContact(ben, u"0171"_s, 2);
    addContact(ben, u"0172"_s, 1);
    addContact(client, u"0170"_s);
    PetMO *rex = addPet(ben, u"Rex"_s);
    addVisit(rex);
    addVisit(rex);
    addClient(*context, u"Carla"_s);
    context->save();

    // The same lists go through both ways of converting, so the results must match position by
    // position, whatever order the fetch returns.
    const QList<ClientMO *> clients = context->fetch<ClientMO>({ClientMO::entityName});
    const QList<PetMO *> pets = context->fetch<PetMO>({PetMO::entityName});
    const QList<VisitMO *> visits = context->fetch<VisitMO>({VisitMO::entityName});
    QList<ClientRecord> clientRecords;
    QList<ClientListItem> clientItems;
    for (const ClientMO *one : clients) {
        clientRecords.append(one->makeRecord());
        clientItems.append(one->makeListItem());
    }
    QList<PetRecord> petRecords;
    QList<PetListItem> petItems;
    for (const PetMO *one : pets) {
        petRecords.append(one->makeRecord());
        petItems.append(one->makeListItem());
    }
    QList<VisitRecord> visitRecords;
    for (const VisitMO *one : visits)
        visitRecords.append(one->makeRecord());

    EXPECT_EQ(RecordMapping::clientRecords(clients), clientRecords);
    EXPECT_EQ(RecordMapping::clientListItems(clients), clientItems);
    EXPECT_EQ(RecordMapping::petRecords(pets), petRecords);
    EXPECT_EQ(RecordMapping::petListItems(pets), petItems);
    EXPECT_EQ(RecordMapping::visitRecords(visits), visitRecords);
}

TEST(BatchedReads, ManyParentsGoThroughChunksAndListTables)
{
    auto context = openInMemoryStore();
    for (int i = 0; i < 1200; ++i) {
        ClientMO *owner = addClient(*context, QString::number(i));
        // Even numbers only, so 600 of the 1200 owners have a contact, while each has a pet.
        if (i % 2 == 0)
            addContact(owner, QString::number(i));
        addPet(owner, QString::number(i));
    }
    context->save();
    // The rows are fetched anew after the reset, and no pointer from the loop is used again. Code
    // added below has to keep to that.
    context->reset();

    const auto clients = StoreContext::asStored(context->fetch<ClientMO>({ClientMO::entityName}));
    const auto contacts = context->fetchRelated(clients, u"contacts");
    const auto pets = context->countRelated(clients, u"pets");
    // The size is 1200 and not 600 because a client without contacts still gets an entry, with an
    // empty list.
    ASSERT_EQ(contacts.size(), 1200);
    ASSERT_EQ(pets.size(), 1200);
    for (qsizetype i = 0; i < clients.size(); ++i) {
        EXPECT_EQ(contacts.value(clients[i]).size(), i % 2 == 0 ? 1 : 0);
        EXPECT_EQ(pets.value(clients[i]), 1);
    }

    context->reset();
    const auto petRows = context->fetch<PetMO>({PetMO::entityName});
    // Fetches the owners of all pets together before the conversion, which reads the owner's id
    // and name for each record.
    context->prefetchRelated(StoreContext::asStored(petRows), u"client");
    EXPECT_EQ(RecordMapping::petRecords(petRows).size(), 1200);
}

} // namespace
