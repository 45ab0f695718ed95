/*
 * Checks how a change waiting in the local outbox becomes an entry of the change history. Each
 * table row is assembled into an outbox record with a JSON payload and passed to
 * ChangeHistoryPresentation::localEntry, and the resulting action, area, title and field list are
 * compared with the row. Another test sends an empty payload and varies only the sync state, to
 * show what comes from the record and from the names passed in. The last one fills an entry by
 * hand and checks the search text derived from it.
 */
#include "base/text/UuidText.h"
#include "domain/history/ChangeHistoryPresentation.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Old = ChangeHistoryFieldChange::Old;

// In UTC on purpose: the trash row below uses the same moment as text and expects 10:30, because
// salon time is one hour ahead in winter.
const QDateTime enqueued = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);

// Both ids are random on every call, so a test that expects an id must read it back from the
// returned record. The payload goes in unchecked, which lets rows pass broken JSON.
PendingMutationRecord outboxRow(SyncEntityType type, MutationOperation operation,
                                const QByteArray &payload)
{
    PendingMutationRecord record;
    record.operationID = QUuid::createUuid();
    record.entityType = type;
    record.entityID = QUuid::createUuid();
    record.operation = operation;
    // Comes back as the number in LocalSource{42, state} below, so the two must change together.
    record.localSequence = 42;
    record.enqueuedAt = enqueued;
    record.payload = payload;
    return record;
}

/** An envelope as the outbox writes it: the entity object under its kind's key. */
QByteArray envelope(SyncEntityType type, const char *changedFields, const char *entity)
{
    // Joined as plain text, not through a JSON writer, so a fragment that is no valid JSON breaks
    // the whole payload. With the raw value "pet", the fragments ["note"] and {"note":"x"} give
    // {"changedFields":["note"],"pet":{"note":"x"}}.
    return "{\"changedFields\":" + QByteArray(changedFields) + ",\"" + enumRawValue(type).toUtf8()
        + "\":" + entity + '}';
}

// One change as it lies in the outbox, followed by what the history must show for it. The two JSON
// members are raw fragments for envelope().
struct LocalCase
{
    const char *name;
    SyncEntityType type;
    MutationOperation operation;
    // Normally an array of field names. A row may also pass a bare string, which must yield an
    // empty field list.
    const char *changedFields;
    const char *entity;
    ChangeHistoryAction action;
    ChangeHistoryArea area;
    QString title;
    // Compared as a list, so the order counts: creates are expected sorted by field name, updates
    // in the order of changedFields.
    QList<ChangeHistoryFieldChange> fields;
};

class LocalEntry : public testing::TestWithParam<LocalCase>
{
};

// The names argument stays empty, so everything compared here must come from the record and its
// payload alone.
TEST_P(LocalEntry, ClassifiesAndListsTheChangedFields)
{
    const LocalCase &row = GetParam();
    const ChangeHistoryEntry entry = ChangeHistoryPresentation::localEntry(
        outboxRow(row.type, row.operation, envelope(row.type, row.changedFields, row.entity)), {},
        u"Dieses Gerät"_s);
    EXPECT_EQ(entry.action, row.action);
    EXPECT_EQ(entry.area, row.area);
    EXPECT_EQ(entry.entityType, enumRawValue(row.type));
    EXPECT_EQ(entry.title, row.title);
    EXPECT_EQ(entry.fields, row.fields);
}

const auto create = MutationOperation::Create;
const auto update = MutationOperation::Update;

// Expected field of a create. Old::none() says that there was no earlier value, which is different
// from one that is not known.
ChangeHistoryFieldChange added(const QString &name, const QString &label, const QString &value)
{
    return {name, label, Old::none(), value};
}

// Expected field of an update. The envelope holds only the entity and the names of the changed
// fields, so the earlier value can only be unknown.
ChangeHistoryFieldChange changed(const QString &name, const QString &label, const QString &value)
{
    return {name, label, Old::unknown(), value};
}

// In VisitUpdate the 7 is skipped because it is no field name, and updatedAt because it is
// bookkeeping. "gone" is listed although the entity lacks it: its label is its own name and its
// value "leer". The amount 4550 is in cents and reads "45,50 €". A trash state that is no string,
// such as 3, leaves the action to the operation, and an empty root type reads "Karte". Unreadable
// JSON still gives action, area and title, just no fields. The row names become test names, so
// they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Rows, LocalEntry,
    testing::Values(
        // Blanks, bookkeeping and ids are left out; false and 0 are kept.
        LocalCase{"ClientCreate", SyncEntityType::Client, create, "[]",
                  R"({"id":"6F1B7C2A-0000-4000-8000-000000000001","displayName":"Anna",
                      "city":"Köln","note":"","isDemoRecord":false,"localVersion":1,
                      "createdAt":"2026-03-01T09:30:00Z","updatedAt":"2026-03-01T09:30:00Z"})",
                  ChangeHistoryAction::Create, ChangeHistoryArea::Clients, u"Kunde angelegt"_s,
                  {added(u"city"_s, u"Ort"_s, u"Köln"_s), added(u"displayName"_s, u"Name"_s, u"Anna"_s)}},
        LocalCase{"ContactCreateWithoutNormalizedValue", SyncEntityType::Contact, create, "[]",
                  R"({"clientID":"6F1B7C2A-0000-4000-8000-000000000001","kind":"phone",
                      "rawValue":"0221 1234","normalizedValue":"+492211234","label":null,
                      "sortIndex":0})",
                  ChangeHistoryAction::Create, ChangeHistoryArea::Clients, u"Kontakt angelegt"_s,
                  {added(u"kind"_s, u"Kontaktart"_s, u"Telefon"_s),
                   added(u"rawValue"_s, u"Wert"_s, u"0221 1234"_s)}},
        LocalCase{"FactCreateKeepsZeroAndFalse", SyncEntityType::PetObservation, create, "[]",
                  R"({"kind":"weight","weightMinGrams":12500,"status":"proposed",
                      "sourceKind":"booking","textValue":"","rawText":"0","extra":false,
                      "details":{}})",
                  ChangeHistoryAction::Create, ChangeHistoryArea::Pets,
                  u"Angabe zum Tier angelegt"_s,
                  {added(u"details"_s, u"details"_s, u"(Angaben)"_s),
                   added(u"extra"_s, u"extra"_s, u"nein"_s),
                   added(u"kind"_s, u"Art der Angabe"_s, u"Gewicht"_s),
                   added(u"rawText"_s, u"Eingabe"_s, u"0"_s),
                   added(u"sourceKind"_s, u"Herkunft"_s, u"Buchung"_s),
                   added(u"status"_s, u"Status"_s, u"Abweichung prüfen"_s),
                   added(u"weightMinGrams"_s, u"Gewicht"_s, u"12,5 kg"_s)}},
        // An update lists its changed fields in their order, old values unknown.
        LocalCase{"VisitUpdate", SyncEntityType::Visit, update,
                  R"(["status","amountCents",7,"updatedAt","visitDate","durationMinutes","gone"])",
                  R"({"status":"completed","amountCents":4550,"visitDate":"2026-03-01",
                      "durationMinutes":90,"updatedAt":"2026-03-01T09:30:00Z"})",
                  ChangeHistoryAction::Update, ChangeHistoryArea::Visits, u"Besuch geändert"_s,
                  {changed(u"status"_s, u"Status"_s, u"Abgeschlossen"_s),
                   changed(u"amountCents"_s, u"Betrag"_s, u"45,50 €"_s),
                   changed(u"visitDate"_s, u"Datum"_s, u"01.03.2026"_s),
                   changed(u"durationMinutes"_s, u"Dauer"_s, u"1 Std. 30 Min."_s),
                   changed(u"gone"_s, u"gone"_s, u"leer"_s)}},
        LocalCase{"PetNoteUpdate", SyncEntityType::Pet, update, R"(["note"])",
                  R"({"note":"beißt"})", ChangeHistoryAction::Update, ChangeHistoryArea::Pets,
                  u"Tier geändert"_s, {changed(u"note"_s, u"Besonderheiten"_s, u"beißt"_s)}},
        LocalCase{"ShopPriceUpdate", SyncEntityType::ShopProduct, update, R"(["salePriceCents"])",
                  R"({"salePriceCents":1299})", ChangeHistoryAction::Update,
                  ChangeHistoryArea::Shop, u"Shop-Produkt geändert"_s,
                  {changed(u"salePriceCents"_s, u"Verkaufspreis"_s, u"12,99 €"_s)}},
        LocalCase{"UpdateWithoutChangedFields", SyncEntityType::Client, update, R"("note")",
                  R"({"note":"x"})", ChangeHistoryAction::Update, ChangeHistoryArea::Clients,
                  u"Kunde geändert"_s, {}},
        // A trash entry's state decides between removal and restore, whatever the operation.
        LocalCase{"TrashEntryMoved", SyncEntityType::TrashEntry, create, "[]",
                  R"({"rootType":"pet","rootID":"6F1B7C2A-0000-4000-8000-000000000001",
                      "state":"trashed","deletedAt":"2026-03-01T09:30:00Z"})",
                  ChangeHistoryAction::Delete, ChangeHistoryArea::Trash,
                  u"Tier gelöscht (Papierkorb)"_s,
                  {added(u"deletedAt"_s, u"Gelöscht am"_s, u"01.03.2026, 10:30"_s),
                   added(u"state"_s, u"Stand"_s, u"im Papierkorb"_s)}},
        LocalCase{"TrashEntryRestored", SyncEntityType::TrashEntry, update, R"(["state"])",
                  R"({"rootType":"visit","state":"restored"})", ChangeHistoryAction::Restore,
                  ChangeHistoryArea::Trash, u"Besuch wiederhergestellt"_s,
                  {changed(u"state"_s, u"Stand"_s, u"wiederhergestellt"_s)}},
        LocalCase{"TrashEntryWithEmptyRoot", SyncEntityType::TrashEntry, update, "[]",
                  R"({"rootType":"","state":"purged"})", ChangeHistoryAction::Delete,
                  ChangeHistoryArea::Trash, u"Karte gelöscht (Papierkorb)"_s, {}},
        LocalCase{"TrashEntryWithoutState", SyncEntityType::TrashEntry, update, "[]",
                  R"({"rootType":"client","state":3})", ChangeHistoryAction::Update,
                  ChangeHistoryArea::Trash, u"Kunde geändert"_s, {}},
        LocalCase{"TagAssignmentCreate", SyncEntityType::TagAssignment, create, "[]",
                  R"({"definitionID":"6F1B7C2A-0000-4000-8000-000000000001","ownerType":"pet",
                      "isActive":true})",
                  ChangeHistoryAction::Create, ChangeHistoryArea::Organisation,
                  u"Organisation zugeordnet"_s, {added(u"isActive"_s, u"Gesetzt"_s, u"ja"_s)}},
        LocalCase{"UnreadablePayload", SyncEntityType::Pet, create, "[]", "{nicht json",
                  ChangeHistoryAction::Create, ChangeHistoryArea::Pets, u"Tier angelegt"_s, {}},
        LocalCase{"EntityUnderAnotherKey", SyncEntityType::Pet, create, "[]", "[1]",
                  ChangeHistoryAction::Create, ChangeHistoryArea::Pets, u"Tier angelegt"_s, {}}),
    [](const testing::TestParamInfo<LocalCase> &row) { return row.param.name; });

// A plain TEST may share the name LocalEntry with the parameterised suite, because the instances
// of that one are registered as Rows/LocalEntry.
TEST(LocalEntry, TakesTheRowsIdentityTimeStateAndNames)
{
    // The empty payload makes sure that subject, related lines and link can only come from the
    // names.
    PendingMutationRecord record = outboxRow(SyncEntityType::Visit, update, "{}");
    // Built after the record, because the link needs the random entity id that outboxRow() has
    // just drawn.
    const ChangeHistoryPresentation::LocalNames names{
        u"Tier: Bello"_s, {u"Kunde: Anna"_s, u"Besuch vom 01.03.2026"_s},
        ChangeHistoryCardLink::visit(record.entityID)};
    const struct
    {
        MutationState state;
        // Only a failed or conflicting change needs the user's attention and carries a note.
        // Pending and sending ones must have none at all, not an empty text.
        std::optional<QString> note;
    } states[] = {
        {MutationState::Pending, std::nullopt},
        {MutationState::Sending, std::nullopt},
        {MutationState::Failed, u"Vom Server abgelehnt oder fehlgeschlagen – siehe Synchronisation."_s},
        {MutationState::Conflict,
         u"Konflikt – bitte unter Einstellungen → Synchronisation entscheiden."_s},
    };
    for (const auto &[state, note] : states) {
        // The same record is reused, so between two passes nothing but the state, and what follows
        // from it, may differ.
        record.state = state;
        const ChangeHistoryEntry entry =
            ChangeHistoryPresentation::localEntry(record, names, u"Dieses Gerät"_s);
        // The prefix keeps local ids apart from those of server entries, which start with
        // "server-".
        EXPECT_EQ(entry.id, u"local-"_s + uuidUpperText(record.operationID));
        // The state is part of the source, so the expected value changes with each pass.
        EXPECT_EQ(entry.source, ChangeHistoryEntry::Source(ChangeHistoryEntry::LocalSource{42, state}));
        EXPECT_EQ(entry.deviceID, std::nullopt);
        EXPECT_EQ(entry.deviceText, u"Dieses Gerät"_s);
        EXPECT_EQ(entry.changedAt, enqueued);
        // The enqueue time counts as the time of the change. The recording time stays empty here,
        // while server entries fill it.
        EXPECT_EQ(entry.recordedAt, std::nullopt);
        EXPECT_EQ(entry.subject, names.subject);
        EXPECT_EQ(entry.related, names.related);
        EXPECT_EQ(entry.link, names.link);
        EXPECT_EQ(entry.note, note);
        // Rows and the search read texts made once, here.
        EXPECT_FALSE(entry.timeText.isEmpty());
        // The subject went in as "Tier: Bello". Finding it in lower case shows that localEntry()
        // has already prepared the search text.
        EXPECT_TRUE(entry.searchText.contains(u"tier: bello"_s));
    }
}

// Fixes the order of the parts: title, subject, device, related lines, then for each field its
// label, the new value and the old one. Field names such as "note" do not appear.
TEST(ChangeHistoryEntry, SearchTextIsLowerCaseWithSingleBlanks)
{
    ChangeHistoryEntry entry;
    entry.title = u"Tier geändert"_s;
    // Three blanks and a line break, each of which must shrink to one blank: "tier: bello ·
    // pudel".
    entry.subject = u"Tier:   Bello\n· Pudel"_s;
    entry.deviceText = u"Gerät im Salon"_s;
    entry.related = {u"Kunde: Anna"_s};
    // The second field has neither a known old value nor a new one, so it adds only its label
    // "ort" and no extra blank at the end.
    entry.fields = {{u"note"_s, u"Besonderheiten"_s, Old::known(u"Alt"_s), u"Neu"_s},
                    {u"city"_s, u"Ort"_s, Old::unknown(), std::nullopt}};
    EXPECT_EQ(ChangeHistoryPresentation::withDisplayTexts(entry).searchText,
              u"tier geändert tier: bello · pudel gerät im salon kunde: anna besonderheiten neu alt ort"_s);
}

} // namespace
