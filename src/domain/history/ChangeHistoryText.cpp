/*
 * Turns payload keys, JSON values and event kinds into the German text of history entries. A key
 * is looked up in the label table here first and in EditFieldLabel after that. A value is split by
 * its JSON type: whole numbers go on to integer(), non-empty strings to token(), and array
 * elements that are not strings come back to value(). Text that no table or parser recognises is
 * passed on raw, so an unknown key or a damaged date gives text and not an error. The methods
 * share only constant tables and can be called in any order.
 */
#include "domain/history/ChangeHistoryText.h"

#include "base/json/JsonWriter.h"
#include "base/time/CalendarDate.h"
#include "base/time/IsoInstant.h"
#include "domain/calendar/TimestampFormatting.h"
#include "domain/clients/ContactKind.h"
#include "domain/history/EditFieldLabel.h"
#include "domain/intake/IntakeState.h"
#include "domain/pets/facts/PetFactKind.h"
#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"
#include "domain/pets/WeightValue.h"
#include "domain/sync/SyncEntityType.h"
#include "domain/tags/TagColor.h"
#include "domain/tags/TagKind.h"
#include "domain/values/Money.h"
#include "domain/visits/DurationInput.h"
#include "domain/visits/PaymentMethod.h"
#include "domain/visits/VisitStatus.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A row with a kind must stand before a row without one for the same field, as with
// "sourceSystem"; in the other order the row with the kind would never be reached.
struct Label
{
    /** Empty: the row holds for every kind. */
    QLatin1StringView type;
    QLatin1StringView field;
    // The _s literal keeps its characters in static data, so returning a label by value does not
    // copy the text.
    QString label;
};

// The first matching row wins; keys without a row take the general field label.
const Label labels[] = {
    {"client"_L1, "note"_L1, u"Notiz"_s},
    {"contact"_L1, "kind"_L1, u"Kontaktart"_s},
    {"visit"_L1, "sourceSystem"_L1, u"Herkunft"_s},
    {"petObservation"_L1, "sourceKind"_L1, u"Herkunft"_s},
    {"visit"_L1, "sourceRecordID"_L1, u"Ursprüngliche ID"_s},
    {"petObservation"_L1, "sourceLabel"_L1, u"Quelle"_s},
    {"tagDefinition"_L1, "kind"_L1, u"Art"_s},
    {"bookingIntake"_L1, "state"_L1, u"Stand"_s},
    {"bookingIntake"_L1, "reasonCode"_L1, u"Grund"_s},
    {"bookingIntake"_L1, "privacy"_L1, u"Sichtbarkeit"_s},
    {"bookingIntake"_L1, "sourceStatus"_L1, u"Status im Kalender"_s},
    {"bookingIntake"_L1, "sourcePresence"_L1, u"Im Kalender"_s},
    {"bookingIntake"_L1, "visitDate"_L1, u"Termin"_s},
    {"bookingIntake"_L1, "linkKind"_L1, u"Verknüpfung"_s},
    {"bookingIntake"_L1, "sourceChanged"_L1, u"Buchung geändert"_s},
    {"bookingIntake"_L1, "changeReason"_L1, u"Änderungsgrund"_s},
    {"bookingIntake"_L1, "decisionResult"_L1, u"Ergebnis der Entscheidung"_s},
    {"bookingIntake"_L1, "decision"_L1, u"Entscheidung"_s},
    {"bookingIntake"_L1, "snapshot"_L1, u"Buchungsdaten"_s},
    {"bookingIntake"_L1, "candidates"_L1, u"Kandidaten"_s},
    {"bookingIntake"_L1, "suggestions"_L1, u"Vorschläge"_s},
    {"bookingIntake"_L1, "changedFields"_L1, u"Geänderte Angaben der Buchung"_s},
    {"bookingIntake"_L1, "startAt"_L1, u"Beginn"_s},
    {"bookingIntake"_L1, "endAt"_L1, u"Ende"_s},
    {"bookingIntake"_L1, "sourceBookingID"_L1, u"Buchung Nr."_s},
    {{}, "saleDate"_L1, u"Verkaufsdatum"_s},
    {{}, "totalCents"_L1, u"Summe"_s},
    {{}, "lineCount"_L1, u"Positionen"_s},
    {{}, "voidedAt"_L1, u"Storniert am"_s},
    {{}, "voidNote"_L1, u"Storno-Grund"_s},
    {{}, "productNameSnapshot"_L1, u"Produkt"_s},
    {{}, "quantity"_L1, u"Menge"_s},
    {{}, "unitPriceCents"_L1, u"Preis"_s},
    {{}, "priceCents"_L1, u"Preis"_s},
    {{}, "lineTotalCents"_L1, u"Positionssumme"_s},
    {{}, "purchasePriceCentsSnapshot"_L1, u"Einkaufspreis"_s},
    {{}, "purchasePriceCents"_L1, u"Einkaufspreis"_s},
    {{}, "deltaQuantity"_L1, u"Bestandsänderung"_s},
    {{}, "reason"_L1, u"Grund"_s},
    {{}, "occurredAt"_L1, u"Zeitpunkt"_s},
    {"shopProduct"_L1, "isActive"_L1, u"Aktiv"_s},
    // Keys without a word of the general labels; a raw key is no label.
    {"trashEntry"_L1, "state"_L1, u"Stand"_s},
    {{}, "deletedAt"_L1, u"Gelöscht am"_s},
    {{}, "restoredAt"_L1, u"Wiederhergestellt am"_s},
    {{}, "purgedAt"_L1, u"Endgültig gelöscht am"_s},
    {{}, "sourceSystem"_L1, u"Herkunft"_s},
    {{}, "sourceNamespace"_L1, u"Quellbereich"_s},
    {"importBatch"_L1, "sourceFileName"_L1, u"Datei"_s},
    {"importBatch"_L1, "sourceFileSize"_L1, u"Dateigröße (Bytes)"_s},
    {"importBatch"_L1, "appliedAt"_L1, u"Übernommen am"_s},
    {"importBatch"_L1, "summary"_L1, u"Zusammenfassung"_s},
    {"importBatch"_L1, "decisions"_L1, u"Entscheidungen"_s},
    {"importSourceRecord"_L1, "sourceKey"_L1, u"Eintrag der Quelle"_s},
    {"importSourceRecord"_L1, "collectionTitle"_L1, u"Sammlung"_s},
    {"importSourceRecord"_L1, "originals"_L1, u"Originaldaten"_s},
    {"importSourceRecord"_L1, "interpretation"_L1, u"Auslegung"_s},
    {"importSourceRecord"_L1, "resolution"_L1, u"Ergebnis"_s},
    {"importSourceRecord"_L1, "deferReason"_L1, u"Grund der Zurückstellung"_s},
    {"importSourceRecord"_L1, "pendingChange"_L1, u"Offene Änderung"_s},
};

// Latin-1 views compare with the key directly, so the list of names at the call builds no QString.
bool isOneOf(const QString &field, std::initializer_list<QLatin1StringView> names)
{
    return std::find(names.begin(), names.end(), field) != names.end();
}

// Every integer field in cents shows as money. The purchase price snapshot of a sale line is
// the one cents field whose name does not end in "Cents".
bool isCentsField(const QString &field)
{
    // "totalCents" passes by its ending, and so does a new key that ends this way, without a
    // change here.
    return field.endsWith("Cents"_L1) || field == "purchasePriceCentsSnapshot"_L1;
}

struct Wording
{
    // The raw text as it stands in the payload. Case counts: "Active" does not find the row of
    // "active".
    QLatin1StringView raw;
    QString text;
};

// Fact texts that have no enumeration of their own here; other text stays as it is.
const Wording petFactStatusWords[] = {
    {"active"_L1, u"gültig"_s},
    {"proposed"_L1, u"Abweichung prüfen"_s},
    {"rejected"_L1, u"verworfen"_s},
    {"withdrawn"_L1, u"in der Buchung entfernt"_s},
};
const Wording trashStateWords[] = {
    {"trashed"_L1, u"im Papierkorb"_s},
    {"restored"_L1, u"wiederhergestellt"_s},
    {"purged"_L1, u"endgültig gelöscht"_s},
};
const Wording importResolutionWords[] = {
    {"imported"_L1, u"übernommen"_s},
    {"deferred"_L1, u"zurückgestellt"_s},
    {"emptyPage"_L1, u"leere Seite"_s},
};
const Wording petFactSourceWords[] = {
    {"booking"_L1, u"Buchung"_s},
    {"manual"_L1, u"manuell"_s},
    {"import"_L1, u"Altdaten"_s},
};

// The array comes by reference because that keeps its length N for the range loop; a plain pointer
// would lose it.
template <std::size_t N>
QString worded(const QString &text, const Wording (&words)[N])
{
    for (const Wording &word : words) {
        if (text == word.raw)
            return word.text;
    }
    return text;
}

/** The enumeration text in German, or none when the field holds no known enumeration. */
std::optional<QString> enumerationText(const QString &text, const QString &field,
                                       const QString &type)
{
    // At most one of these tests can hold for a field and type, so their order is free. The type
    // is tested too because keys such as "kind", "status" and "state" stand for a different
    // enumeration in each kind.
    if (type == "pet"_L1 && field == "species"_L1)
        return PetSpecies::fromRawValue(text).germanLabel();
    if (type == "pet"_L1 && field == "sex"_L1)
        return PetSex::fromRawValue(text).germanLabel();
    if (type == "visit"_L1 && field == "status"_L1)
        return VisitStatus::fromRawValue(text).germanLabel();
    // The one test without a type: this key is read as a payment method in whatever kind it
    // occurs.
    if (field == "paymentMethod"_L1)
        return PaymentMethod::fromRawValue(text).germanLabel();
    if (type == "contact"_L1 && field == "kind"_L1)
        return ContactKind::fromRawValue(text).germanLabel();
    if (type == "petObservation"_L1 && field == "kind"_L1)
        return PetFactKind::fromRawValue(text).germanLabel();
    if (type == "petObservation"_L1 && field == "status"_L1)
        return worded(text, petFactStatusWords);
    if (type == "petObservation"_L1 && field == "sourceKind"_L1)
        return worded(text, petFactSourceWords);
    if (type == "tagDefinition"_L1 && field == "kind"_L1)
        return TagKind::fromRawValue(text).germanLabel();
    if (type == "tagDefinition"_L1 && field == "colorKey"_L1)
        return TagColor::fromRawValue(text).germanLabel();
    if (type == "bookingIntake"_L1 && field == "state"_L1)
        return IntakeState::fromRawValue(text).germanLabel();
    if (type == "trashEntry"_L1 && field == "state"_L1)
        return worded(text, trashStateWords);
    if (type == "importSourceRecord"_L1 && field == "resolution"_L1)
        return worded(text, importResolutionWords);
    // None makes token() show the raw text.
    return std::nullopt;
}

/** Whole cents toward zero; none outside the range of cents. */
std::optional<qint64> wholeCents(double value)
{
    // A double holds 2^63 exactly but not the largest qint64, which would round up to it; hence
    // the strict comparison with 2^63 itself.
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Written as a negated range test so that NaN, for which both comparisons are false, is turned
    // away too. It must come before the cast, because converting a double outside the target's
    // range is undefined behaviour.
    if (!(value > -limit && value < limit))
        return std::nullopt;
    // Truncation treats both signs alike: 1299.9 becomes 1299 and -1299.9 becomes -1299.
    return static_cast<qint64>(std::trunc(value));
}

QString decimalText(double value)
{
    // German decimal comma: a number written as 2.5 shows as 2,5.
    return QString::fromLatin1(JsonWriter::formatDouble(value)).replace(u'.', u',');
}

QString actionWord(ChangeHistoryAction action)
{
    switch (action) {
    case ChangeHistoryAction::Create:
        return u"angelegt"_s;
    case ChangeHistoryAction::Update:
        return u"geändert"_s;
    case ChangeHistoryAction::Delete:
        return u"gelöscht"_s;
    case ChangeHistoryAction::Restore:
        return u"wiederhergestellt"_s;
    case ChangeHistoryAction::Purge:
        return u"endgültig gelöscht"_s;
    }
    // Reached only by a value that matches no case; a title built with this empty word ends in a
    // blank.
    return {};
}

} // namespace

QString ChangeHistoryText::fieldLabel(const QString &field, const QString &type)
{
    for (const Label &row : labels) {
        // "kind" of a "contact" stops here with "Kontaktart"; "kind" of a "pet" matches no row and
        // gets "Art" from the common labels below.
        if (field == row.field && (row.type.isEmpty() || type == row.type))
            return row.label;
    }
    // An unknown type is passed as Client because german() needs some kind. Client has no labels
    // of its own there, so the common labels decide.
    return EditFieldLabel::german(field,
                                  enumFromRawValue<SyncEntityType>(type).value_or(SyncEntityType::Client));
}

QString ChangeHistoryText::value(const std::optional<JSONValue> &value, const QString &field,
                                 const QString &type)
{
    if (!value)
        return u"leer"_s;
    // Each case dereferences only the accessor that belongs to its type; that match is what makes
    // the unchecked dereferences valid.
    switch (value->type()) {
    case JSONValue::Type::Null:
        return u"leer"_s;
    case JSONValue::Type::Bool:
        return *value->asBool() ? u"ja"_s : u"nein"_s;
    case JSONValue::Type::Int:
        return integer(*value->asInt(), field);
    case JSONValue::Type::Double: {
        const double number = *value->asDouble();
        // A fractional amount loses its fraction before formatting: 1299.9 under "totalCents"
        // shows as the money text of 1299 cents.
        if (field.endsWith("Cents"_L1)) {
            // Beyond the range of cents there is no money text; the number stands as it is.
            if (const auto cents = wholeCents(number))
                return Money::format(*cents);
        }
        return decimalText(number);
    }
    case JSONValue::Type::String: {
        const QString &text = *value->asString();
        // Empty text reads like null, so token() receives non-empty text only.
        return text.isEmpty() ? u"leer"_s : token(text, field, type);
    }
    case JSONValue::Type::Array: {
        const JSONValue::Array &elements = *value->asArray();
        if (elements.isEmpty())
            return u"keine"_s;
        QStringList texts;
        for (const JSONValue &element : elements) {
            // String elements do not go through token(), so dates and enumeration words inside an
            // array stay raw. Only under "scopes" is an element that names an entity kind replaced
            // by its German name.
            if (const QString *text = element.asString()) {
                const auto kind = field == "scopes"_L1 ? enumFromRawValue<SyncEntityType>(*text)
                                                       : std::nullopt;
                texts.append(kind ? germanLabel(*kind) : *text);
            } else {
                // The class name is needed because the parameter hides the method. Elements keep
                // the array's field and type, so [1299, null] under "totalCents" gives the money
                // text of 1299 cents, then "leer".
                texts.append(ChangeHistoryText::value(element, field, type));
            }
        }
        return texts.join(", "_L1);
    }
    case JSONValue::Type::Object:
        return u"(Angaben)"_s;
    }
    return u"leer"_s;
}

// Gets whole JSON numbers only; a number that arrives as a double is formatted in value() and
// takes no unit there.
QString ChangeHistoryText::integer(qint64 value, const QString &field)
{
    if (isCentsField(field))
        return Money::format(value);
    if (field == "durationMinutes"_L1)
        return DurationInput::display(value);
    // The payload counts grams, while the text shows kilograms.
    if (field == "weightMinGrams"_L1 || field == "weightMaxGrams"_L1)
        return WeightValue::kilograms(value) + u" kg"_s;
    return QString::number(value);
}

QString ChangeHistoryText::token(const QString &text, const QString &field, const QString &type)
{
    // These keys hold a calendar day without a time, whatever the type. Text that does not parse
    // is shown unchanged.
    if (isOneOf(field, {"visitDate"_L1, "observedOn"_L1, "saleDate"_L1})) {
        const auto day = CalendarDate::fromIsoString(text);
        return day ? day->germanDisplay() : text;
    }
    // These keys hold a point in time. A new timestamp key has to be added here, or its raw text
    // is shown.
    if (isOneOf(field, {"deletedAt"_L1, "restoredAt"_L1, "purgedAt"_L1, "startAt"_L1, "endAt"_L1,
                        "voidedAt"_L1, "occurredAt"_L1, "appliedAt"_L1})) {
        const auto instant = IsoInstant::parseAllowingFraction(text);
        return instant ? TimestampFormatting::display(*instant) : text;
    }
    return enumerationText(text, field, type).value_or(text);
}

QString ChangeHistoryText::entityLabel(const QString &type, const std::optional<QString> &tagKind)
{
    // Without a tag kind the definition falls through to the general name of its entity kind.
    if (type == "tagDefinition"_L1 && tagKind)
        return TagKind::fromRawValue(*tagKind).germanLabel();
    if (const auto kind = enumFromRawValue<SyncEntityType>(type))
        return germanLabel(*kind);
    // An unknown kind shows its wire name, so a title can still be formed.
    return type;
}

QString ChangeHistoryText::title(const QString &type, ChangeHistoryAction action,
                                 const std::optional<QString> &rootType,
                                 const std::optional<QString> &tagKind)
{
    const QString word = actionWord(action);
    if (type == "trashEntry"_L1) {
        // An empty root kind names no card, like a missing one.
        QString root = u"Karte"_s;
        // The title names the card in the trash, not the trash entry: a known root kind gives its
        // German name, an unknown one stays as sent. The tag kind plays no part here.
        if (rootType && !rootType->isEmpty()) {
            const auto kind = enumFromRawValue<SyncEntityType>(*rootType);
            root = kind ? germanLabel(*kind) : *rootType;
        }
        // The parentheses are needed because + binds more tightly than ?:. The suffix tells a move
        // to the trash from a purge, whose word is "endgültig gelöscht".
        return root + u' ' + word
            + (action == ChangeHistoryAction::Delete ? u" (Papierkorb)"_s : QString());
    }
    // Creation has a phrase of its own; an update gives "Zuordnung geändert".
    if (type == "tagAssignment"_L1) {
        return action == ChangeHistoryAction::Create ? u"Organisation zugeordnet"_s
                                                     : u"Zuordnung "_s + word;
    }
    return entityLabel(type, tagKind) + u' ' + word;
}
