/*
 * Checks how events reported by the server become entries of the change history. Small builders
 * make an event, its fields and the cards it refers to, and the table rows alter just what they
 * are about before ChangeHistoryPresentation turns the event into an entry. One table covers
 * action, fields and note, a second one the subject, the related lines and the link. Separate
 * tests follow for the device text, for a whole page of events, for times and for long or
 * marked-up texts.
 */
#include "domain/history/ChangeHistoryPage.h"
#include "domain/history/ChangeHistoryPresentation.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Old = ChangeHistoryFieldChange::Old;
using Card = ChangeHistoryCards::Card;

// These ids serve both as keys of the card maps and as targets of links. They have to be
// well-formed UUIDs, since a card with an id like "c-1" is named but gets no link.
const QString serverClientID = u"6F1B7C2A-0000-4000-8000-00000000000C"_s;
const QString serverPetID = u"6F1B7C2A-0000-4000-8000-00000000000F"_s;
const QString serverVisitID = u"6F1B7C2A-0000-4000-8000-00000000000B"_s;

// Without a name argument the name stays unset, which is not the same input as the empty name some
// rows pass.
Card serverCard(const QString &state, std::optional<QString> name = std::nullopt)
{
    Card made;
    made.state = state;
    made.name = std::move(name);
    return made;
}

// A minimal event without fields, context or old values. Operation and action get the same word,
// so a row that needs them to differ must overwrite the operation afterwards.
ChangeHistoryEvent serverEvent(const QString &type, const QString &action)
{
    ChangeHistoryEvent event;
    // The cursor gives the entry its id "server-42" and its ServerSource{42}.
    event.cursor = 42;
    event.recordedAt = u"2025-03-01T09:30:00Z"_s;
    // One minute before the recording time, so the two cannot be mistaken for each other. It is
    // set for purges too, although their entries must not show it.
    event.changedAt = u"2025-03-01T09:29:00Z"_s;
    // Lower case matters here: the device tests look this id up under other spellings.
    event.deviceID = u"dev-a"_s;
    event.entityType = type;
    event.entityID = u"x"_s;
    event.operation = action;
    event.action = action;
    return event;
}

// Leaves oldKnown as it is constructed, which is a third state beside true and false. Rows that do
// not touch it expect Old::none(), false leads to Old::unknown(), and true to Old::known() unless
// the field is hidden.
ChangeHistoryField serverField(const QString &name, std::optional<JSONValue> newValue = std::nullopt)
{
    ChangeHistoryField made;
    made.name = name;
    made.newValue = std::move(newValue);
    return made;
}

// Passes no devices and no id of this device, so the tables depend only on the event and its
// cards.
ChangeHistoryEntry serverEntry(const ChangeHistoryEvent &event, const ChangeHistoryCards &cards = {})
{
    return ChangeHistoryPresentation::entry(event, cards, {}, std::nullopt);
}

const JSONValue serverBello = JSONValue::fromString(u"Bello"_s);

// ---- action, fields, note, times ----

struct ServerEventCase
{
    const char *name;
    // The complete input of the row. No cards are passed along with it.
    ChangeHistoryEvent event;
    ChangeHistoryAction action;
    QList<ChangeHistoryFieldChange> fields;
    // No value means no note at all. Parts that apply together are expected in one text, joined by
    // " · ".
    std::optional<QString> note;
    // Only the two purge rows set this to false, so the other rows can leave it out.
    bool hasChangedAt = true;
};

class ServerEntry : public testing::TestWithParam<ServerEventCase>
{
};

// The recording time must be there for every row, also for purges, which lose the time of the
// change.
TEST_P(ServerEntry, ReadsTheEvent)
{
    const ServerEventCase &row = GetParam();
    const ChangeHistoryEntry entry = serverEntry(row.event);
    EXPECT_EQ(entry.action, row.action);
    EXPECT_EQ(entry.fields, row.fields);
    EXPECT_EQ(entry.note, row.note);
    EXPECT_EQ(entry.changedAt.has_value(), row.hasChangedAt);
    EXPECT_TRUE(entry.recordedAt);
}

// Takes the event by value and returns the altered copy, so that a table row can build its input
// within a single expression.
ChangeHistoryEvent withChange(ChangeHistoryEvent event, const std::function<void(ChangeHistoryEvent &)> &change)
{
    change(event);
    return event;
}

// Expected for updates whose field list ends up empty, whether nothing was sent or only
// bookkeeping fields were.
const QString serverNoVisibleChange =
    u"Ohne sichtbare Feldänderung (z. B. ein Feld, das diese App-Version nicht kennt)."_s;
// Expected when a card such as a pet is purged. The purge of a trash entry itself goes without it.
const QString serverPurgeNote =
    u"Nach der endgültigen Löschung (7 Tage im Papierkorb) sind Inhalte dieses Eintrags nicht mehr gespeichert."_s;

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerEntry,
    testing::Values(
        ServerEventCase{"UnknownActionOfACreate",
                  withChange(serverEvent(u"pet"_s, u"merge"_s), [](auto &e) {
                      // "merge" is no action the app knows, so the operation decides. Only the
                      // exact word "create" makes it a create: the next row sends "Create" and
                      // must end up as an update.
                      e.operation = u"create"_s;
                      e.fields = {serverField(u"name"_s, serverBello)};
                  }),
                  ChangeHistoryAction::Create,
                  {{u"name"_s, u"Name"_s, Old::none(), u"Bello"_s}}, std::nullopt},
        ServerEventCase{"UnknownActionOfAnythingElse",
                  withChange(serverEvent(u"pet"_s, u"merge"_s), [](auto &e) { e.operation = u"Create"_s; }),
                  ChangeHistoryAction::Update, {}, serverNoVisibleChange},
        ServerEventCase{"OnlyUpdatedAt",
                  withChange(serverEvent(u"pet"_s, u"update"_s),
                       [](auto &e) { e.fields = {serverField(u"updatedAt"_s), serverField(u"createdAt"_s)}; }),
                  ChangeHistoryAction::Update, {}, serverNoVisibleChange},
        ServerEventCase{"OnlyUpdatedAtOfABooking",
                  withChange(serverEvent(u"pet"_s, u"update"_s), [](auto &e) {
                      // The timestamp is dropped as bookkeeping, which leaves an update without
                      // visible fields. Its note therefore has two parts, the general remark and
                      // then the booking number.
                      e.fields = {serverField(u"updatedAt"_s)};
                      e.context.booking = 12;
                  }),
                  ChangeHistoryAction::Update, {}, serverNoVisibleChange + u" · Buchung Nr. 12"_s},
        ServerEventCase{"CreateOfABooking",
                  withChange(serverEvent(u"visit"_s, u"create"_s), [](auto &e) { e.context.booking = 12; }),
                  ChangeHistoryAction::Create, {}, u"Buchung Nr. 12"_s},
        ServerEventCase{"PetPurgeHasNoDeviceTime", serverEvent(u"pet"_s, u"purge"_s),
                  ChangeHistoryAction::Purge, {}, serverPurgeNote, false},
        ServerEventCase{"TrashEntryPurgeHasNoNote", serverEvent(u"trashEntry"_s, u"purge"_s),
                  ChangeHistoryAction::Purge, {}, std::nullopt, false},
        ServerEventCase{"OldNotKnownThoughSent",
                  withChange(serverEvent(u"pet"_s, u"update"_s), [](auto &e) {
                      // The old value "Rex" is sent along, but the flag below says it is not
                      // reliable knowledge. The flag wins, and "Rex" must not show up.
                      ChangeHistoryField f = serverField(u"name"_s, serverBello);
                      f.oldValue = JSONValue::fromString(u"Rex"_s);
                      f.oldKnown = false;
                      e.fields = {f};
                  }),
                  ChangeHistoryAction::Update,
                  {{u"name"_s, u"Name"_s, Old::unknown(), u"Bello"_s}}, std::nullopt},
        ServerEventCase{"OldKnownButNull",
                  withChange(serverEvent(u"pet"_s, u"update"_s), [](auto &e) {
                      ChangeHistoryField f = serverField(u"name"_s, serverBello);
                      // Known, but without a value: the field really was empty before, so the old
                      // value reads "leer" instead of unknown.
                      f.oldKnown = true;
                      e.fields = {f};
                  }),
                  ChangeHistoryAction::Update,
                  {{u"name"_s, u"Name"_s, Old::known(u"leer"_s), u"Bello"_s}}, std::nullopt},
        ServerEventCase{"HiddenWithholdsBoth",
                  withChange(serverEvent(u"pet"_s, u"update"_s), [](auto &e) {
                      ChangeHistoryField f = serverField(u"name"_s, serverBello);
                      f.oldValue = serverBello;
                      f.oldKnown = true;
                      // Outranks everything set above. Although both values are there and the old
                      // one is marked as known, the entry keeps only the field's name and label.
                      f.hidden = true;
                      e.fields = {f};
                  }),
                  ChangeHistoryAction::Update,
                  {{u"name"_s, u"Name"_s, Old::none(), std::nullopt}}, std::nullopt},
        ServerEventCase{"TruncatedValues",
                  withChange(serverEvent(u"pet"_s, u"update"_s), [](auto &e) {
                      ChangeHistoryField f = serverField(u"name"_s, serverBello);
                      f.oldValue = JSONValue::fromString(u"Rex"_s);
                      f.oldKnown = true;
                      // Each flag marks its own value with a blank and an ellipsis, so "Bello"
                      // becomes "Bello …" and "Rex" becomes "Rex …".
                      f.newTruncated = true;
                      f.oldTruncated = true;
                      e.fields = {f};
                  }),
                  ChangeHistoryAction::Update,
                  {{u"name"_s, u"Name"_s, Old::known(u"Rex …"_s), u"Bello …"_s}}, std::nullopt},
        ServerEventCase{"IdsAndHashesOnlyWhereAPersonCanLookThemUp",
                  withChange(serverEvent(u"importSourceRecord"_s, u"create"_s), [](auto &e) {
                      // All four fields carry the same value, so only their names can decide. The
                      // two ids and the hash are dropped, and the collection's title is the one
                      // field left.
                      e.fields = {serverField(u"collectionID"_s, serverBello), serverField(u"contentHash"_s, serverBello),
                                  serverField(u"clientID"_s, serverBello), serverField(u"collectionTitle"_s, serverBello)};
                  }),
                  ChangeHistoryAction::Create,
                  {{u"collectionTitle"_s, u"Sammlung"_s, Old::none(), u"Bello"_s}}, std::nullopt},
        ServerEventCase{"TheOriginalIdOfAnImportedVisitStays",
                  withChange(serverEvent(u"visit"_s, u"update"_s), [](auto &e) {
                      // Ends in "ID" like the fields dropped in the row before, yet it must stay
                      // for a visit. Leaving out fields by that ending alone would lose it.
                      e.fields = {serverField(u"sourceRecordID"_s, serverBello)};
                  }),
                  ChangeHistoryAction::Update,
                  {{u"sourceRecordID"_s, u"Ursprüngliche ID"_s, Old::none(), u"Bello"_s}}, std::nullopt},
        ServerEventCase{"ContactWithoutNormalizedValue",
                  withChange(serverEvent(u"contact"_s, u"update"_s), [](auto &e) {
                      // The normalized number is dropped even when it is listed first, and the
                      // value as it was typed in remains.
                      e.fields = {serverField(u"normalizedValue"_s), serverField(u"rawValue"_s, serverBello)};
                  }),
                  ChangeHistoryAction::Update,
                  {{u"rawValue"_s, u"Wert"_s, Old::none(), u"Bello"_s}}, std::nullopt}),
    [](const testing::TestParamInfo<ServerEventCase> &row) { return row.param.name; });

// ---- card lines and link ----

struct ServerCardCase
{
    // One event with its context and cards, followed by the lines and the link expected from them.
    // The action is not part of the row, because the test uses an update throughout.
    const char *name;
    QString type;
    // Says which ids the event refers to. An id without a matching card is still shown, as "nicht
    // mehr vorhanden".
    ChangeHistoryContext context;
    // Four maps by id, filled in this order: clients, pets, visits, tags. The nested braces in the
    // rows rely on it.
    ChangeHistoryCards cards;
    // Depends on the kind of entity: the pet for visits and observations, the client for contacts.
    // A shop product has none, even with a client in its context.
    std::optional<QString> subject;
    // The other cards, in the order client, visit, tag. A card that is already the subject is not
    // repeated, and a contact does not mention the pet.
    QStringList related;
    // Needs a card in state "active" under a valid UUID. An active visit comes before its pet, and
    // a trashed visit falls back to the pet. A contact of a trashed client gets no link, even if
    // the pet is active.
    std::optional<ChangeHistoryCardLink> link;
};

class ServerEntryCards : public testing::TestWithParam<ServerCardCase>
{
};

TEST_P(ServerEntryCards, NameTheCardsAndOpenTheActiveOne)
{
    const ServerCardCase &row = GetParam();
    ChangeHistoryEvent event = serverEvent(row.type, u"update"_s);
    event.context = row.context;
    const ChangeHistoryEntry entry = serverEntry(event, row.cards);
    EXPECT_EQ(entry.subject, row.subject);
    EXPECT_EQ(entry.related, row.related);
    EXPECT_EQ(entry.link, row.link);
}

// The defaults let a row stop after the last id it needs. The booking is not offered here, since
// the rows that need it set it on the event.
ChangeHistoryContext serverContext(std::optional<QString> serverClient, std::optional<QString> serverPet,
                             std::optional<QString> serverVisit = std::nullopt,
                             std::optional<QString> tag = std::nullopt,
                             std::optional<QString> rootType = std::nullopt)
{
    // Filled by position, so the order must match the members of ChangeHistoryContext. Most of
    // them have the same type, and a swap would still compile.
    return {serverClient, serverPet, serverVisit, tag, rootType, std::nullopt};
}

Card serverPetCard(const QString &state, const QString &name, const QString &breed)
{
    Card made = serverCard(state, name);
    made.breed = breed;
    return made;
}

// The date stays text. "2025-02-30" is no real day and has to read "Besuch ohne Datum".
Card serverVisitCard(const QString &state, const QString &date)
{
    Card made = serverCard(state);
    made.date = date;
    return made;
}

// A tag's removal is told by the deleted flag, not by the state, which is "active" here even for a
// deleted tag. The flag adds "(gelöscht)" to the line.
Card serverTagCard(std::optional<QString> kind, std::optional<QString> name, bool deleted)
{
    Card made = serverCard(u"active"_s, std::move(name));
    made.kind = std::move(kind);
    made.deleted = deleted;
    return made;
}

// Made from the same texts as the card keys, so the expected links point to exactly the ids in the
// context.
const QUuid serverClient = QUuid(serverClientID);
const QUuid serverPet = QUuid(serverPetID);
const QUuid serverVisit = QUuid(serverVisitID);

// A pet name of nothing but blanks reads "Ohne Namen", and the breed is trimmed to "Pudel".
// "trashed" adds "(im Papierkorb)", while "purged" replaces the name even though the card still
// has one. The unknown state "archived" shows the name without any addition and opens nothing. For
// a trash entry the root type picks the subject: with "client" the client comes first and the pet
// is left out. The shop product shows that a link may exist without subject or related lines. A
// tag without kind and name still yields "Organisation: " with its trailing blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerEntryCards,
    testing::Values(
        ServerCardCase{"BlankPetNameTrimmedBreed", u"pet"_s, serverContext(serverClientID, serverPetID),
                 {{{serverClientID, serverCard(u"active"_s, u"Anna"_s)}},
                  {{serverPetID, serverPetCard(u"active"_s, u" \n "_s, u"  Pudel \n"_s)}}, {}, {}},
                 u"Tier: Ohne Namen · Pudel"_s, {u"Kunde: Anna"_s}, ChangeHistoryCardLink::pet(serverPet)},
        ServerCardCase{"TrashedVisitOpensThePet", u"visit"_s, serverContext(std::nullopt, serverPetID, serverVisitID),
                 {{}, {{serverPetID, serverCard(u"active"_s, u"Bello"_s)}},
                  {{serverVisitID, serverVisitCard(u"trashed"_s, u"2025-03-01"_s)}}, {}},
                 u"Tier: Bello"_s, {u"Besuch vom 01.03.2025 (im Papierkorb)"_s},
                 ChangeHistoryCardLink::pet(serverPet)},
        ServerCardCase{"ObservationOpensItsVisit", u"petObservation"_s, serverContext(std::nullopt, serverPetID, serverVisitID),
                 {{}, {{serverPetID, serverCard(u"active"_s, u"Bello"_s)}},
                  {{serverVisitID, serverVisitCard(u"active"_s, u"2025-02-30"_s)}}, {}},
                 u"Tier: Bello"_s, {u"Besuch ohne Datum"_s}, ChangeHistoryCardLink::visit(serverVisit)},
        ServerCardCase{"TrashedClientRoot", u"trashEntry"_s,
                 serverContext(serverClientID, serverPetID, std::nullopt, std::nullopt, u"client"_s),
                 {{{serverClientID, serverCard(u"active"_s, u""_s)}}, {{serverPetID, serverCard(u"active"_s, u"Bello"_s)}}, {}, {}},
                 u"Kunde: ohne Namen"_s, {}, ChangeHistoryCardLink::client(serverClient)},
        ServerCardCase{"ContactDoesNotOpenThePet", u"contact"_s, serverContext(serverClientID, serverPetID),
                 {{{serverClientID, serverCard(u"trashed"_s, u"Anna"_s)}}, {{serverPetID, serverCard(u"active"_s)}}, {}, {}},
                 u"Kunde: Anna (im Papierkorb)"_s, {}, std::nullopt},
        ServerCardCase{"GoneCards", u"visit"_s, serverContext(serverClientID, serverPetID, serverVisitID),
                 {{}, {{serverPetID, serverCard(u"purged"_s, u"Bello"_s)}}, {}, {}},
                 u"Tier: endgültig gelöscht"_s,
                 {u"Kunde: nicht mehr vorhanden"_s, u"Besuch nicht mehr vorhanden"_s}, std::nullopt},
        ServerCardCase{"UnknownStateShowsButNeverOpens", u"client"_s, serverContext(serverClientID, std::nullopt),
                 {{{serverClientID, serverCard(u"archived"_s, u"Anna"_s)}}, {}, {}, {}},
                 u"Kunde: Anna"_s, {}, std::nullopt},
        ServerCardCase{"IdThatIsNoUuid", u"client"_s, serverContext(u"c-1"_s, std::nullopt),
                 {{{u"c-1"_s, serverCard(u"active"_s, u"Anna"_s)}}, {}, {}, {}},
                 u"Kunde: Anna"_s, {}, std::nullopt},
        ServerCardCase{"TagAssignmentOnAPet", u"tagAssignment"_s, serverContext(serverClientID, serverPetID, std::nullopt, u"t"_s),
                 {{{serverClientID, serverCard(u"active"_s, u"Anna"_s)}}, {{serverPetID, serverCard(u"active"_s, u"Bello"_s)}},
                  {}, {{u"t"_s, serverTagCard(u"flag"_s, u"VIP"_s, true)}}},
                 u"Tier: Bello"_s, {u"Kunde: Anna"_s, u"Flag: VIP (gelöscht)"_s},
                 ChangeHistoryCardLink::pet(serverPet)},
        ServerCardCase{"TagDefinitionWithoutKind", u"tagDefinition"_s,
                 serverContext(std::nullopt, std::nullopt, std::nullopt, u"t"_s),
                 {{}, {}, {}, {{u"t"_s, serverTagCard(std::nullopt, std::nullopt, false)}}},
                 u"Organisation: "_s, {}, std::nullopt},
        ServerCardCase{"ShopProductHasNoSubject", u"shopProduct"_s, serverContext(serverClientID, std::nullopt),
                 {{{serverClientID, serverCard(u"active"_s, u"Anna"_s)}}, {}, {}, {}},
                 std::nullopt, {}, ChangeHistoryCardLink::client(serverClient)}),
    [](const testing::TestParamInfo<ServerCardCase> &row) { return row.param.name; });

// ---- device ----

TEST(ServerEntryDevice, NamesWhoMadeTheChange)
{
    const ChangeHistoryDevice named{u"device"_s, u"Empfang"_s, std::nullopt};
    // An empty name must read "Gerät ohne Namen" and not leave the line blank.
    const ChangeHistoryDevice unnamed{u"device"_s, u""_s, std::nullopt};
    // Has a name on purpose: for the server's own clean-up the kind decides, and the name must not
    // appear.
    const ChangeHistoryDevice cleanup{u"cleanup"_s, u"Empfang"_s, std::nullopt};
    const ChangeHistoryDevice service{u"service"_s, std::nullopt, std::nullopt};
    // A kind the app does not know is treated like a missing device, so its name "Empfang" is not
    // shown either.
    const ChangeHistoryDevice robot{u"robot"_s, u"Empfang"_s, std::nullopt};
    const struct
    {
        // Null stands for an event whose device is not in the list.
        const ChangeHistoryDevice *device;
        // Compared with "dev-a" without regard to case, so "DEV-A" counts as this device. The
        // server's own jobs never get the addition, even when the id matches.
        std::optional<QString> thisDevice;
        QString text;
    } rows[] = {
        {&named, std::nullopt, u"Empfang"_s},
        {&named, u"DEV-A"_s, u"Empfang (dieses Gerät)"_s},
        {&unnamed, std::nullopt, u"Gerät ohne Namen"_s},
        {&unnamed, u"dev-a"_s, u"Gerät ohne Namen (dieses Gerät)"_s},
        {&cleanup, u"dev-a"_s, u"Server: Papierkorb-Bereinigung"_s},
        {&service, std::nullopt, u"Server: Terminübernahme"_s},
        {&robot, u"dev-b"_s, u"Unbekanntes Gerät"_s},
        {&robot, u"Dev-A"_s, u"Dieses Gerät"_s},
        {nullptr, std::nullopt, u"Unbekanntes Gerät"_s},
        {nullptr, u"dev-a"_s, u"Dieses Gerät"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ChangeHistoryPresentation::deviceText(u"dev-a"_s, row.device, row.thisDevice), row.text);
}

// The event says "dev-a", the map key is "DEV-A" and this device is given as "Dev-a". All three
// must meet, and the entry keeps the spelling of the event.
TEST(ServerEntryDevice, AnUpperCaseKeyFindsALowerCaseDevice)
{
    ChangeHistoryPage page;
    page.events = {serverEvent(u"pet"_s, u"update"_s)};
    page.devices.insert(u"DEV-A"_s, {u"device"_s, u"Empfang"_s, std::nullopt});
    const QList<ChangeHistoryEntry> entries = ChangeHistoryPresentation::entries(page, u"Dev-a"_s);
    // Has to stop the test on failure, because at(0) below must not be called on an empty list.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).deviceText, u"Empfang (dieses Gerät)");
    EXPECT_EQ(entries.at(0).deviceID, u"dev-a"_s);
    EXPECT_EQ(entries.at(0).id, u"server-42");
    EXPECT_EQ(entries.at(0).source, ChangeHistoryEntry::Source(ChangeHistoryEntry::ServerSource{42}));
    EXPECT_EQ(entries.at(0).title, u"Tier geändert");
    // An empty page is valid input and gives an empty list.
    EXPECT_TRUE(ChangeHistoryPresentation::entries({}, std::nullopt).isEmpty());
}

// ---- times and plain text ----

TEST(ServerEntryTimes, ReadWithAndWithoutFractionAndShowInSalonTime)
{
    // 22:30:05Z on 31 December becomes 23:30:05, while 23:30:05.250Z passes midnight into the new
    // year and loses its fraction. 10:00 at +02:00 is 08:00 UTC and in July again 10:00 in the
    // salon.
    const struct
    {
        QString text;
        // With seconds, for the detail texts. No value means that the text could not be read as a
        // time.
        std::optional<QString> precise;
        // Without seconds, for the list. It is never empty: an unreadable time reads "ohne Zeit".
        QString list;
    } rows[] = {
        {u"2024-12-31T22:30:05Z"_s, u"31.12.2024, 23:30:05"_s, u"31.12.2024, 23:30"_s},
        {u"2024-12-31T23:30:05.250Z"_s, u"01.01.2025, 00:30:05"_s, u"01.01.2025, 00:30"_s},
        {u"2024-07-01T10:00:00+02:00"_s, u"01.07.2024, 10:00:00"_s, u"01.07.2024, 10:00"_s},
        {u"31.12.2024 22:30"_s, std::nullopt, u"ohne Zeit"_s},
    };
    for (const auto &row : rows) {
        ChangeHistoryEvent event = serverEvent(u"pet"_s, u"update"_s);
        // Both times get the same text, so one expected value checks the two of them.
        event.changedAt = row.text;
        event.recordedAt = row.text;
        const ChangeHistoryEntry entry = serverEntry(event);
        EXPECT_EQ(entry.changedAt.has_value(), row.precise.has_value()) << row.text.toStdString();
        EXPECT_EQ(entry.changedAtText, row.precise);
        EXPECT_EQ(entry.recordedAtText, row.precise);
        EXPECT_EQ(entry.timeText, row.list);
    }

    // A purge is placed by the server's time.
    ChangeHistoryEvent purge = serverEvent(u"pet"_s, u"purge"_s);
    // Set to another day than the time of change that serverEvent() filled in. The list time can
    // only come out as 31.12.2024 if it was taken from here.
    purge.recordedAt = u"2024-12-31T22:30:05Z"_s;
    const ChangeHistoryEntry purged = serverEntry(purge);
    EXPECT_EQ(purged.changedAtText, std::nullopt);
    EXPECT_EQ(purged.timeText, u"31.12.2024, 23:30");
}

// Texts from the server are carried over as they are, neither escaped nor stripped, and each
// single text is limited to 2000 characters.
TEST(ServerEntryText, MarkupStaysLiteralAndLongTextsAreShortened)
{
    // Holds tags as well as a ready-made entity. Decoding "&amp;" would be just as wrong as
    // escaping the tags.
    const QString markup = u"<b>Bello</b> &amp; <img src=x>"_s;
    const QString huge = QString(5000, u'x');
    ChangeHistoryEvent event = serverEvent(u"pet"_s, u"update"_s);
    event.context = serverContext(serverClientID, serverPetID);
    // The second field uses the long text as its name too. An unknown field is labelled with its
    // own name, so the label runs into the limit as well.
    event.fields = {serverField(u"name"_s, JSONValue::fromString(markup)),
                    serverField(huge, JSONValue::fromString(huge + u"\nzweite Zeile"_s))};
    const ChangeHistoryCards cards{{{serverClientID, serverCard(u"active"_s, huge)}},
                                   {{serverPetID, serverCard(u"active"_s, markup)}}, {}, {}};
    const ChangeHistoryEntry entry = serverEntry(event, cards);

    EXPECT_EQ(entry.subject, u"Tier: "_s + markup);
    EXPECT_EQ(entry.fields.at(0).newValue, markup);
    // value(0) gives an empty text if the list is empty, so the checks below would fail without
    // reading past its end.
    const QString related = entry.related.value(0);
    // "Kunde: " and the name make 5007 characters. The limit covers the whole line, prefix and
    // ellipsis included.
    EXPECT_EQ(related.size(), 2000);
    EXPECT_TRUE(related.endsWith(u'…'));
    EXPECT_EQ(entry.fields.at(1).label.size(), 2000);
    // Only an upper bound, unlike the exact length of the label. The ellipsis checked next shows
    // that the text was cut.
    EXPECT_LE(entry.fields.at(1).newValue->size(), 2000);
    EXPECT_TRUE(entry.fields.at(1).newValue->endsWith(u'…'));
    // Lower case is the only change the markup may undergo on its way into the search text.
    EXPECT_TRUE(entry.searchText.contains(u"<b>bello</b> &amp; <img src=x>"));
}

} // namespace
