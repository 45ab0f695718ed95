/*
 * Checks the German wording of the change history directly, without building entries. The tables
 * feed raw field names, kinds and JSON values into ChangeHistoryText and compare labels, values
 * and titles with the expected text. The last test covers how entity kinds map to areas and which
 * areas can be selected. Unknown input must come back in a readable form, mostly as the raw word
 * itself.
 */
#include "base/json/JsonReader.h"
#include "domain/history/ChangeHistoryArea.h"
#include "domain/history/ChangeHistoryText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A label depends on the field and the kind of entity together: "note" reads differently for a
// client, an observation and a pet. A field without any label, like "colour", is shown by its own
// name.
TEST(ChangeHistoryText, FieldLabels)
{
    const struct
    {
        const char16_t *field;
        const char16_t *type;
        const char16_t *label;
    } table[] = {
        {u"note", u"client", u"Notiz"},
        {u"note", u"petObservation", u"Bemerkung"},
        {u"note", u"pet", u"Besonderheiten"}, // the general label
        {u"quantity", u"visit", u"Menge"},    // shop rows hold for every kind
        {u"isActive", u"shopProduct", u"Aktiv"},
        {u"isActive", u"tagAssignment", u"Gesetzt"},
        {u"visitDate", u"bookingIntake", u"Termin"},
        {u"visitDate", u"visit", u"Datum"},
        {u"kind", u"contact", u"Kontaktart"},
        {u"displayName", u"gadget", u"Name"}, // an unknown kind takes the client's labels
        {u"colour", u"client", u"colour"},
        {u"state", u"trashEntry", u"Stand"},
        {u"restoredAt", u"trashEntry", u"Wiederhergestellt am"},
        {u"collectionTitle", u"importSourceRecord", u"Sammlung"},
        {u"appliedAt", u"importBatch", u"Übernommen am"},
    };
    // The field name is added to the message, because a failure inside the loop does not tell
    // which row it came from.
    for (const auto &row : table) {
        EXPECT_EQ(ChangeHistoryText::fieldLabel(QString::fromUtf16(row.field),
                                                QString::fromUtf16(row.type)),
                  QString::fromUtf16(row.label))
            << QString::fromUtf16(row.field).toStdString();
    }
}

// One raw value with the field and kind that decide how it is read. The same number may be money,
// a weight, a duration or just a number.
struct ValueCase
{
    // A null pointer means that the value is absent, while the text "null" is a JSON value that is
    // present. Both must read "leer".
    const char *json; // nullptr: no value
    const char16_t *field;
    const char16_t *type;
    const char16_t *text;
};

// Covers the formats by field name: cents, grams, minutes, dates, times and code words, and the
// fallback to the raw text when a value does not fit.
TEST(ChangeHistoryText, DisplayValues)
{
    // Fractions of a cent are cut towards zero: 12.5 gives "0,12 €" and -12.9 gives "-0,12 €".
    // 1e300 is too large for an amount and stays a plain number, and 3.0 keeps its decimal as
    // "3,0". Words are translated only where field and kind call for it: "client" becomes "Kunde"
    // in scopes but not in careProducts, and "withdrawn" is known for an observation but not for a
    // booking. A day that does not exist, 2025-02-30, is shown as sent. Times drop seconds and
    // fractions.
    const ValueCase table[] = {
        {nullptr, u"city", u"client", u"leer"},
        {"null", u"city", u"client", u"leer"},
        {R"("")", u"city", u"client", u"leer"},
        {"false", u"isActive", u"shopProduct", u"nein"},
        {"1500", u"tipCents", u"visit", u"15,00 €"},
        {"-5", u"amountCents", u"visit", u"-0,05 €"},
        {"123456", u"purchasePriceCentsSnapshot", u"shopSaleLine", u"1.234,56 €"},
        {"1299", u"salePriceCents", u"shopProduct", u"12,99 €"},
        {"1500", u"weightMinGrams", u"petObservation", u"1,5 kg"},
        {"1500", u"quantity", u"shopSaleLine", u"1500"},
        {"90", u"durationMinutes", u"visit", u"1 Std. 30 Min."},
        {"12.5", u"priceCents", u"shopSaleLine", u"0,12 €"},
        {"-12.9", u"priceCents", u"shopSaleLine", u"-0,12 €"},
        {"1e300", u"priceCents", u"shopSaleLine", u"1e+300"},
        {"12.5", u"minimumStock", u"shopProduct", u"12,5"},
        {"3.0", u"minimumStock", u"shopProduct", u"3,0"},
        {"[]", u"careProducts", u"visit", u"keine"},
        {R"([true, "Shampoo ", null, 2])", u"careProducts", u"visit", u"ja, Shampoo , leer, 2"},
        {R"(["client", "pet", "Regal"])", u"scopes", u"tagDefinition", u"Kunde, Tier, Regal"},
        {R"(["client"])", u"careProducts", u"visit", u"client"},
        {R"({"a": 1})", u"snapshot", u"bookingIntake", u"(Angaben)"},
        {R"("2026-03-01")", u"visitDate", u"visit", u"01.03.2026"},
        {R"("2025-02-30")", u"visitDate", u"visit", u"2025-02-30"},
        {R"("2026-03-01T09:30:00Z")", u"deletedAt", u"trashEntry", u"01.03.2026, 10:30"},
        {R"("2026-03-01T09:30:00.123Z")", u"startAt", u"bookingIntake", u"01.03.2026, 10:30"},
        {R"("gestern")", u"occurredAt", u"shopStockMovement", u"gestern"},
        {R"("completed")", u"status", u"visit", u"Abgeschlossen"},
        {R"("withdrawn")", u"status", u"petObservation", u"in der Buchung entfernt"},
        {R"("withdrawn")", u"status", u"bookingIntake", u"withdrawn"},
        {R"("import")", u"sourceKind", u"petObservation", u"Altdaten"},
        {R"("phone")", u"kind", u"contact", u"Telefon"},
        {R"("phone")", u"kind", u"client", u"phone"},
        {R"("flag")", u"kind", u"tagDefinition", u"Flag"},
        {R"("needs_match")", u"state", u"bookingIntake", u"Zuordnung wählen"},
        {R"("cash")", u"paymentMethod", u"shopSale", u"Bar"},
        {R"("restored")", u"state", u"trashEntry", u"wiederhergestellt"},
        {R"("deferred")", u"resolution", u"importSourceRecord", u"zurückgestellt"},
        {R"("2026-03-01T09:30:00Z")", u"appliedAt", u"importBatch", u"01.03.2026, 10:30"},
    };
    for (const ValueCase &row : table) {
        // Parsing happens only if there is a text, so the null pointer never reaches the reader.
        const std::optional<JSONValue> value =
            row.json ? std::optional(JsonReader::parse(row.json)) : std::nullopt;
        EXPECT_EQ(ChangeHistoryText::value(value, QString::fromUtf16(row.field),
                                           QString::fromUtf16(row.type)),
                  QString::fromUtf16(row.text))
            << (row.json ? row.json : "absent");
    }
}

// A title joins the name of the kind with a verb for the action. Tags and trash entries need more
// than the kind, so they take a further word.
TEST(ChangeHistoryText, Titles)
{
    const struct
    {
        const char16_t *type;
        ChangeHistoryAction action;
        // Names what was put into the trash. An unknown word such as "Regal" is used as it is,
        // while a missing or empty one both become "Karte".
        std::optional<QString> rootType;
        // Makes the title of a tag definition more exact: "flag" gives "Flag angelegt", and
        // without it the title names both possibilities.
        std::optional<QString> tagKind;
        const char16_t *title;
    } table[] = {
        {u"pet", ChangeHistoryAction::Update, std::nullopt, std::nullopt, u"Tier geändert"},
        {u"tagDefinition", ChangeHistoryAction::Create, std::nullopt, u"flag"_s, u"Flag angelegt"},
        {u"tagDefinition", ChangeHistoryAction::Create, std::nullopt, std::nullopt,
         u"Gruppe/Markierung angelegt"},
        {u"tagAssignment", ChangeHistoryAction::Create, std::nullopt, std::nullopt,
         u"Organisation zugeordnet"},
        {u"tagAssignment", ChangeHistoryAction::Update, std::nullopt, std::nullopt,
         u"Zuordnung geändert"},
        {u"trashEntry", ChangeHistoryAction::Delete, u"client"_s, std::nullopt,
         u"Kunde gelöscht (Papierkorb)"},
        {u"trashEntry", ChangeHistoryAction::Restore, u"Regal"_s, std::nullopt,
         u"Regal wiederhergestellt"},
        {u"trashEntry", ChangeHistoryAction::Purge, std::nullopt, std::nullopt,
         u"Karte endgültig gelöscht"},
        {u"trashEntry", ChangeHistoryAction::Delete, u""_s, std::nullopt,
         u"Karte gelöscht (Papierkorb)"},
        {u"gadget", ChangeHistoryAction::Purge, std::nullopt, std::nullopt,
         u"gadget endgültig gelöscht"},
    };
    for (const auto &row : table) {
        EXPECT_EQ(ChangeHistoryText::title(QString::fromUtf16(row.type), row.action, row.rootType,
                                           row.tagKind),
                  QString::fromUtf16(row.title));
    }
}

// The kinds of one group share an area, for example a contact belongs to the clients and an
// observation to the pets.
TEST(ChangeHistoryArea, OfEntityKinds)
{
    EXPECT_EQ(ChangeHistoryArea::of(u"contact"), ChangeHistoryArea::Clients);
    EXPECT_EQ(ChangeHistoryArea::of(u"petObservation"), ChangeHistoryArea::Pets);
    EXPECT_EQ(ChangeHistoryArea::of(u"tagAssignment"), ChangeHistoryArea::Organisation);
    EXPECT_EQ(ChangeHistoryArea::of(u"shopSaleLine"), ChangeHistoryArea::Shop);
    EXPECT_EQ(ChangeHistoryArea::of(u"trashEntry"), ChangeHistoryArea::Trash);
    EXPECT_EQ(ChangeHistoryArea::of(u"importBatch"), ChangeHistoryArea::Other);
    // The comparison is case-sensitive, so "Client" is not the kind "client" and lands in Other,
    // like the empty text below.
    EXPECT_EQ(ChangeHistoryArea::of(u"Client"), ChangeHistoryArea::Other);
    EXPECT_EQ(ChangeHistoryArea::of(u""), ChangeHistoryArea::Other);

    const QList<ChangeHistoryArea> selectable = ChangeHistoryArea::selectable();
    EXPECT_EQ(selectable.size(), 7);
    // Shop cannot be selected although of() returns it above, so code must not expect to find each
    // area of an entry in this list.
    EXPECT_FALSE(selectable.contains(ChangeHistoryArea::Shop));
    // The order is part of the contract here: the catch-all comes at the end.
    EXPECT_EQ(selectable.last(), ChangeHistoryArea::Other);
}

} // namespace
