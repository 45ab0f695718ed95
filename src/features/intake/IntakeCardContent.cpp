/*
 * Turns a booking record, its snapshot and linked cards that were already read into plain labels,
 * values and routes for the intake card. Nothing here reads the repository or keeps state between
 * calls. identity() picks either the names as booked or the linked cards, never a mix of both. The
 * row builders return a fixed sequence in which a missing value stays as an empty optional, so
 * rows do not move or vanish when the booking lacks a field.
 */
#include "features/intake/IntakeCardContent.h"

#include "base/time/CalendarDate.h"
#include "domain/calendar/TimestampFormatting.h"
#include "domain/values/DisplayText.h"
#include "domain/intake/BookingSnapshotView.h"
#include "domain/intake/IntakeBookedIdentity.h"
#include "domain/intake/IntakeCardOrigin.h"
#include "domain/intake/IntakeDisplayText.h"
#include "domain/intake/IntakeLinkedCards.h"
#include "domain/intake/IntakeOverview.h"
#include "domain/pets/WeightValue.h"
#include "domain/visits/DurationInput.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

using IntakeTitle = QList<IntakeIdentityRow::TitlePart>;

// Names both possible causes because an empty entry in IntakeLinkedCards does not tell which of
// them applies.
const QString intakeContentUnavailable = u"im Papierkorb oder noch nicht abgeglichen"_s;

// Keeps none as none instead of turning it into an empty string, so that Row::value can show its
// dimmed dash.
std::optional<QString> intakeContentLine(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return IntakeDisplayText::line(*text);
}

/** A name in semibold, followed by " · " and the trimmed breed in medium weight when there is one. */
IntakeTitle intakeContentNameAndBreed(const QString &name, const std::optional<QString> &breed)
{
    IntakeTitle title{{IntakeDisplayText::line(name), QFont::DemiBold}};
    // Trimmed before the emptiness test: a breed of two blanks becomes empty and yields the name
    // part alone, without a dangling " · ".
    const QString trimmed = breed ? breed->trimmed() : QString();
    if (!trimmed.isEmpty())
        title.append({u" · "_s + IntakeDisplayText::line(trimmed), QFont::Medium});
    return title;
}

// The row for an id that the record holds but whose card could not be found. Its last field is
// false, unlike in the other rows built here, and callers pair it with no route because there is
// no card to open.
IntakeIdentityRow::Line intakeContentUnavailableLine(IntakeIdentityRow::Kind kind, const QString &title)
{
    return {kind, {{IntakeDisplayText::line(title), QFont::Normal}}, intakeContentUnavailable,
            std::nullopt, std::nullopt, false};
}

// An empty detail becomes none, so a row never carries a detail without text.
std::optional<QString> intakeContentNonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// A weight that cannot be parsed is still shown, with a note, so the customer's entry is not lost
// to the reader.
QString intakeContentWeight(const QString &text)
{
    if (const auto weight = WeightValue::parse(text))
        return weight->germanDisplay();
    return IntakeDisplayText::line(text) + u" (nicht als Gewicht erkannt)"_s;
}

} // namespace

std::optional<IntakeCardContent::Identity> IntakeCardContent::identity(const IntakeListItem &item,
                                                                        const IntakeLinkedCards &cards)
{
    const BookingIntakeRecord &record = item.record;
    // One linked id is enough to leave the booked branch: a record with only a client linked gets
    // a single client row, and the pet as booked is not added.
    if (!record.clientID && !record.petID && !record.visitID) {
        const auto booked = IntakeBookedIdentity::make(BookingSnapshotView::of(record.snapshot));
        if (!booked)
            return std::nullopt;
        Identity identity;
        identity.header = item.sections.contains(IntakeSection::ToAssign) ? u"Laut Buchung (noch nicht zugeordnet)"_s
                                                                          : u"Laut Buchung"_s;
        // Both booked rows are appended even when a name is missing, with "–" in its place. They
        // have no route because no card stands behind them yet.
        identity.entries.append({{IntakeIdentityRow::Kind::Client,
                                  {{IntakeDisplayText::line(booked->customer.value_or(u"–"_s)), QFont::DemiBold}},
                                  intakeContentNonEmpty(IntakeDisplayText::line(booked->customerDetail)),
                                  std::nullopt, std::nullopt, true},
                                 std::nullopt});
        identity.entries.append({{IntakeIdentityRow::Kind::Pet,
                                  intakeContentNameAndBreed(booked->animal.value_or(u"–"_s), booked->breed),
                                  intakeContentNonEmpty(IntakeDisplayText::line(booked->animalDetail)),
                                  std::nullopt, std::nullopt, true},
                                 std::nullopt});
        return identity;
    }

    // Computed once from the record; each linked row below then takes the origin of its own card.
    const IntakeCardOrigins origins = IntakeCardOrigins::of(record);
    Identity identity;
    // Any state other than Linked, including one that is not known, gets the wording for cards
    // linked so far.
    identity.header = record.state.known() == IntakeStateValue::Linked ? u"Übernommen in"_s
                                                                        : u"Bisher verknüpfte Karten"_s;
    // The id comes from the record and the card from a separate read, so the id can be set while
    // the card is absent. The title then falls back to the name in the list item, and after that
    // to "Kunde".
    if (record.clientID) {
        if (cards.client)
            identity.entries.append(
                {{IntakeIdentityRow::Kind::Client,
                  {{IntakeDisplayText::line(DisplayText::clientName(cards.client->displayName)), QFont::DemiBold}},
                  intakeContentNonEmpty(IntakeDisplayText::line(IntakeLinkedCards::clientDetail(*cards.client))),
                  std::nullopt, origins.client, true},
                 DetailRoute::client(*record.clientID)});
        else
            identity.entries.append(
                {intakeContentUnavailableLine(IntakeIdentityRow::Kind::Client, item.clientName.value_or(u"Kunde"_s)),
                 std::nullopt});
    }
    if (record.petID) {
        if (cards.pet)
            identity.entries.append({{IntakeIdentityRow::Kind::Pet,
                                      intakeContentNameAndBreed(cards.pet->displayName(), cards.pet->breed),
                                      intakeContentNonEmpty(IntakeLinkedCards::petDetail(*cards.pet)), std::nullopt,
                                      origins.pet, true},
                                     DetailRoute::pet(*record.petID)});
        else
            identity.entries.append(
                {intakeContentUnavailableLine(IntakeIdentityRow::Kind::Pet, item.petName.value_or(u"Tier"_s)),
                 std::nullopt});
    }
    if (record.visitID) {
        if (cards.visit) {
            // A visit without a date still gets a full title, "Besuch ohne Datum".
            const QString day = cards.visit->visitDate ? cards.visit->visitDate->germanDisplay() : u"ohne Datum"_s;
            identity.entries.append({{IntakeIdentityRow::Kind::Visit,
                                      {{u"Besuch "_s + day, QFont::DemiBold}},
                                      intakeContentLine(cards.visit->serviceText),
                                      cards.visit->status, origins.visit, true},
                                     DetailRoute::visit(*record.visitID)});
        } else {
            identity.entries.append(
                {intakeContentUnavailableLine(IntakeIdentityRow::Kind::Visit, u"Besuch"_s), std::nullopt});
        }
    }
    return identity;
}

QString IntakeCardContent::bookingDisclosureTitle()
{
    return u"Buchungsdaten (Stand der Übernahme)"_s;
}

QList<IntakeCardContent::Row> IntakeCardContent::bookingRows(const BookingSnapshotView &snapshot)
{
    const auto text = [&snapshot](const QString &key) { return intakeContentLine(snapshot.text(key)); };
    // Notes go through block() rather than line(), as they have a multi-line place on the card.
    const auto note = [&snapshot](const QString &key) -> std::optional<QString> {
        const auto value = snapshot.text(key);
        return value ? std::optional(IntakeDisplayText::block(*value)) : std::nullopt;
    };
    // show is a plain function pointer, so only static functions and lambdas without captures fit.
    // It runs before line(), which therefore shortens the text that is displayed and not the raw
    // value.
    const auto mapped = [&snapshot](const QString &key, QString (*show)(const QString &)) -> std::optional<QString> {
        const auto value = snapshot.text(key);
        return value ? std::optional(IntakeDisplayText::line(show(*value))) : std::nullopt;
    };
    // The quotation marks are added after the text was shortened, so the closing one cannot be cut
    // off.
    std::optional<QString> age;
    if (const auto value = text(u"ageText"_s))
        age = u"„"_s + *value + u"“"_s;
    std::optional<QString> duration = mapped(u"durationMin"_s, [](const QString &minutes) {
        return DurationInput::display(QStringView(minutes));
    });
    // The suffix needs both a duration and at least one add-on. Without a duration the row stays
    // none, even when add-ons exist.
    if (duration && !snapshot.addons().isEmpty())
        *duration += u" inkl. Zusatzleistungen"_s;

    // The list order is the order on the card. The rabies row always has a value and is the only
    // one that cannot be selected.
    return {
        {u"Kunde"_s, text(u"customerName"_s)},
        {u"Telefon"_s, text(u"phone"_s)},
        {u"E-Mail"_s, text(u"email"_s)},
        {u"Wohnort"_s, text(u"customerCity"_s)},
        {u"Tier"_s, text(u"animalName"_s)},
        {u"Tierart"_s, text(u"animalType"_s)},
        {u"Rasse"_s, text(u"breed"_s)},
        {u"Geschlecht"_s, mapped(u"animalSex"_s, IntakeBookedIdentity::sexText)},
        {u"Gewicht"_s, mapped(u"weightKg"_s, intakeContentWeight)},
        {u"Alter"_s, age},
        {u"Tollwutimpfung (Angabe Kunde)"_s, IntakeDisplayText::line(snapshot.rabiesDisplay()), false},
        {u"Leistung"_s, serviceLine(snapshot)},
        {u"Geplante Dauer"_s, duration},
        {u"Puffer (Planung, keine Arbeitszeit)"_s, mapped(u"bufferMin"_s, [](const QString &minutes) {
             return DurationInput::display(QStringView(minutes));
         })},
        {u"Hinweis des Kunden"_s, note(u"customerNote"_s)},
        {u"Interne Notiz (Kalender)"_s, note(u"internalNote"_s)},
    };
}

QString IntakeCardContent::missingBookingText(const BookingIntakeRecord &record)
{
    // Only the exact value "salon" gives the neutral text; any other privacy value gets the data
    // protection wording.
    if (record.privacy == u"salon")
        return u"Keine Buchungsdaten gespeichert."_s;
    return u"Aus Datenschutzgründen nur Nummer und Grund gespeichert (privat oder unklar)."_s;
}

QString IntakeCardContent::serviceLine(const BookingSnapshotView &snapshot)
{
    QStringList parts;
    if (const auto service = snapshot.text(u"serviceName"_s))
        parts.append(*service);
    for (const BookingSnapshotView::Addon &addon : snapshot.addons()) {
        // The name wins over the code, and the code over "Zusatz". The fallback applies to absent
        // values only, so a name that is present but empty stays empty.
        QString entry = addon.name.value_or(addon.code.value_or(u"Zusatz"_s));
        if (addon.durationMin)
            entry += u" ("_s + DurationInput::display(QStringView(*addon.durationMin)) + u")"_s;
        parts.append(entry);
    }
    // Drops empty parts, since a null QString equals an empty one. Parts "Baden", "" and "Krallen"
    // become "Baden + Krallen" instead of showing two separators in a row.
    parts.removeAll(QString());
    // Passes blockLimit in place of the usual line limit because the service and all add-ons share
    // this one text.
    return IntakeDisplayText::line(parts.join(u" + "_s), IntakeDisplayText::blockLimit);
}

QList<IntakeCardContent::Row> IntakeCardContent::technicalRows(const BookingIntakeRecord &record)
{
    // Only a presence of "missing" reads as "nein"; any other value counts as present. None of
    // these rows can be selected.
    return {
        {u"Zustand im Kalender"_s, IntakeDisplayText::line(record.sourceStatus.value_or(u"–"_s)), false},
        {u"Im Kalender vorhanden"_s,
         record.sourcePresence == u"missing" ? u"nein (7-Tage-Löschung) – Angaben bleiben im CRM"_s : u"ja"_s, false},
        {u"Erfasst am"_s, TimestampFormatting::display(record.sync.createdAt), false},
    };
}
