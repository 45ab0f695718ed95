/*
 * Tests how a booking record, its snapshot and the linked cards become the texts, badges and
 * buttons of an intake card. The functions under test return plain values, so the tests build
 * their input by hand and compare results without creating a widget. Many expectations cover
 * complete lists, so the order of rows, the font weights and the empty values count as much as the
 * words. The helpers below build snapshots from text values, and a test adds other JSON types
 * itself where it needs them.
 */
#include "domain/intake/BookingSnapshotView.h"
#include "domain/intake/IntakeLinkedCards.h"
#include "domain/intake/IntakeOverview.h"
#include "features/intake/IntakeCardContent.h"
#include "features/intake/IntakeStatusCard.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using IntakeContentLine = IntakeIdentityRow::Line;
using IntakeContentKind = IntakeIdentityRow::Kind;
using IntakeContentRow = IntakeCardContent::Row;

// Expected below each linked card that isn't loaded, in place of its details.
const QString intakeContentUnavailableText = u"im Papierkorb oder noch nicht abgeglichen"_s;

// Stores every value as JSON text, numbers included: a duration arrives as the string "90" and has
// to be parsed before it can be shown as "1 Std. 30 Min.".
JSONValue::Object intakeContentObject(std::initializer_list<std::pair<const QString, QString>> texts)
{
    JSONValue::Object object;
    for (const auto &[key, value] : texts)
        object.insert({key, JSONValue::fromString(value)});
    return object;
}

BookingSnapshotView intakeContentSnapshot(JSONValue::Object object)
{
    return BookingSnapshotView(std::move(object));
}

// The IDs are drawn once per object, so cards from repeated calls of loaded() carry the same ones
// as the expected routes.
struct IntakeContentLinkedCards
{
    QUuid clientID = QUuid::createUuid();
    QUuid petID = QUuid::createUuid();
    QUuid visitID = QUuid::createUuid();

    IntakeLinkedCards loaded() const
    {
        IntakeLinkedCards cards;
        // The tags in the name must come out unchanged, since it is text and not markup. The breed
        // further down has spaces and a line break around it, and the expected " · Pudel" shows
        // that they are trimmed.
        cards.client = ClientRecord{clientID, u"Anna <b>Muster</b>"_s, u"Bremen"_s, std::nullopt, {}, false, {}};
        PetRecord pet;
        pet.id = petID;
        pet.name = u"Bello"_s;
        pet.species = PetSpeciesValue::Dog;
        pet.sex = PetSexValue::Male;
        pet.breed = u"  Pudel\n"_s;
        cards.pet = pet;
        VisitRecord visit;
        visit.id = visitID;
        visit.visitDate = *CalendarDate::fromYearMonthDay(2026, 3, 1);
        visit.serviceText = u"Waschen"_s;
        visit.status = VisitStatusValue::Completed;
        cards.visit = visit;
        return cards;
    }
};

TEST(IntakeCardContent, IdentityRows)
{
    const IntakeContentLinkedCards ids;
    struct Case
    {
        const char *name;
        IntakeListItem item;
        IntakeLinkedCards cards;
        std::optional<IntakeCardContent::Identity> expected;
    };
    // All items share the reason "existing_pet". Where the cards are linked and loaded, the
    // expected origins are Existing for client and pet but Created for the visit.
    const auto item = [](const QString &state, std::optional<JSONValue> snapshot, std::optional<QUuid> client,
                         std::optional<QUuid> pet, std::optional<QUuid> visit, QSet<IntakeSection> sections) {
        IntakeListItem result;
        result.record.state = IntakeState::fromRawValue(state);
        result.record.reasonCode = u"existing_pet"_s;
        result.record.snapshot = std::move(snapshot);
        result.record.clientID = client;
        result.record.petID = pet;
        result.record.visitID = visit;
        result.sections = std::move(sections);
        return result;
    };
    // The sex booked here is female while the linked pet is male. The linked case expects
    // "Männlich", so once a card is loaded its values win over the booking's.
    const JSONValue booked = JSONValue::fromObject(intakeContentObject({{u"customerName"_s, u"Anna <b>Muster</b>"_s},
                                                                  {u"phone"_s, u"0171 234567"_s},
                                                                  {u"customerCity"_s, u"Bremen"_s},
                                                                  {u"animalName"_s, u"Bello"_s},
                                                                  {u"breed"_s, u" Pudel "_s},
                                                                  {u"animalType"_s, u"Hund"_s},
                                                                  {u"animalSex"_s, u"female"_s}}));
    // A snapshot with nothing but a blank breed is not the same as no snapshot: it still gives a
    // client and a pet row, each showing "–", whereas the missing one gives no identity at all.
    const JSONValue unnamed = JSONValue::fromObject(intakeContentObject({{u"breed"_s, u"  "_s}}));
    IntakeListItem named = item(u"needs_review"_s, std::nullopt, ids.clientID, ids.petID, ids.visitID, {});
    // The name kept in the item stands in for the client card that isn't loaded. Pet and visit
    // have no such name and fall back to "Tier" and "Besuch".
    named.clientName = u"Anna"_s;
    IntakeLinkedCards undated = ids.loaded();
    undated.visit->visitDate.reset();
    undated.client.reset();
    undated.pet.reset();

    // The heading depends on the links and the state. Without links it is "Laut Buchung", with the
    // addition in brackets only while the booking is still to be assigned. With links it is
    // "Übernommen in" for a linked booking and "Bisher verknüpfte Karten" for one that needs
    // review. A row has a route only when its card is loaded, so booked names and unavailable
    // cards lead nowhere.
    const std::vector<Case> cases{
        {"nothing linked, no booking data", item(u"needs_match"_s, std::nullopt, {}, {}, {}, {IntakeSection::ToAssign}),
         {}, std::nullopt},
        {"nothing linked, booked names",
         item(u"needs_match"_s, booked, {}, {}, {}, {IntakeSection::ToAssign}), {},
         IntakeCardContent::Identity{
             u"Laut Buchung (noch nicht zugeordnet)"_s,
             {{IntakeContentLine{IntakeContentKind::Client, {{u"Anna <b>Muster</b>"_s, QFont::DemiBold}}, u"0171 234567 · Bremen"_s,
                    std::nullopt, std::nullopt, true},
               std::nullopt},
              {IntakeContentLine{IntakeContentKind::Pet, {{u"Bello"_s, QFont::DemiBold}, {u" · Pudel"_s, QFont::Medium}}, u"Hund · Weiblich"_s,
                    std::nullopt, std::nullopt, true},
               std::nullopt}}}},
        {"nothing linked, done, nothing booked but a blank breed",
         item(u"dismissed"_s, unnamed, {}, {}, {}, {IntakeSection::Done}), {},
         IntakeCardContent::Identity{
             u"Laut Buchung"_s,
             {{IntakeContentLine{IntakeContentKind::Client, {{u"–"_s, QFont::DemiBold}}, std::nullopt, std::nullopt, std::nullopt, true},
               std::nullopt},
              {IntakeContentLine{IntakeContentKind::Pet, {{u"–"_s, QFont::DemiBold}}, std::nullopt, std::nullopt, std::nullopt, true},
               std::nullopt}}}},
        {"linked and loaded",
         item(u"linked"_s, booked, ids.clientID, ids.petID, ids.visitID, {IntakeSection::Done}), ids.loaded(),
         IntakeCardContent::Identity{
             u"Übernommen in"_s,
             {{IntakeContentLine{IntakeContentKind::Client, {{u"Anna <b>Muster</b>"_s, QFont::DemiBold}}, u"Bremen"_s, std::nullopt,
                    IntakeCardOrigin::Existing, true},
               DetailRoute::client(ids.clientID)},
              {IntakeContentLine{IntakeContentKind::Pet, {{u"Bello"_s, QFont::DemiBold}, {u" · Pudel"_s, QFont::Medium}}, u"Hund · Männlich"_s,
                    std::nullopt, IntakeCardOrigin::Existing, true},
               DetailRoute::pet(ids.petID)},
              {IntakeContentLine{IntakeContentKind::Visit, {{u"Besuch 01.03.2026"_s, QFont::DemiBold}}, u"Waschen"_s,
                    VisitStatus(VisitStatusValue::Completed), IntakeCardOrigin::Created, true},
               DetailRoute::visit(ids.visitID)}}}},
        {"linked earlier, nothing on this device", named, {},
         IntakeCardContent::Identity{
             u"Bisher verknüpfte Karten"_s,
             {{IntakeContentLine{IntakeContentKind::Client, {{u"Anna"_s, QFont::Normal}}, intakeContentUnavailableText, std::nullopt, std::nullopt, false},
               std::nullopt},
              {IntakeContentLine{IntakeContentKind::Pet, {{u"Tier"_s, QFont::Normal}}, intakeContentUnavailableText, std::nullopt, std::nullopt, false},
               std::nullopt},
              {IntakeContentLine{IntakeContentKind::Visit, {{u"Besuch"_s, QFont::Normal}}, intakeContentUnavailableText, std::nullopt, std::nullopt, false},
               std::nullopt}}}},
        {"only a visit, without a day", item(u"linked"_s, std::nullopt, {}, {}, ids.visitID, {}), undated,
         IntakeCardContent::Identity{
             u"Übernommen in"_s,
             {{IntakeContentLine{IntakeContentKind::Visit, {{u"Besuch ohne Datum"_s, QFont::DemiBold}}, u"Waschen"_s,
                    VisitStatus(VisitStatusValue::Completed), IntakeCardOrigin::Created, true},
               DetailRoute::visit(ids.visitID)}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IntakeCardContent::identity(c.item, c.cards), c.expected) << c.name;
}

TEST(IntakeCardContent, BookingRowsInOrder)
{
    JSONValue::Object object = intakeContentObject({
        {u"customerName"_s, u"Anna <b>Muster</b>"_s},
        {u"phone"_s, u"0171 234567"_s},
        {u"customerCity"_s, u"Bremen"_s},
        {u"animalName"_s, u"Bello"_s},
        {u"animalType"_s, u"dog"_s},
        {u"animalSex"_s, u"male"_s},
        {u"weightKg"_s, u"12.5"_s},
        {u"ageText"_s, u" 3 Jahre "_s},
        {u"serviceName"_s, u"Waschen & Schneiden"_s},
        {u"durationMin"_s, u"90"_s},
        {u"bufferMin"_s, u"15"_s},
        {u"customerNote"_s, u"Bitte vorsichtig\nam Ohr"_s},
    });
    // This flag and the add-ons aren't texts, so they can't go through the helper. The add-on
    // shows up twice below: it is appended to the service, and it adds "inkl. Zusatzleistungen" to
    // the duration.
    object.insert({u"rabiesVaccinated"_s, JSONValue::fromBool(true)});
    object.insert({u"addons"_s, JSONValue::fromArray({JSONValue::fromObject(intakeContentObject({{u"name"_s, u"Krallen"_s}}))})});

    // A value missing from the snapshot keeps its row and has std::nullopt, as for the e-mail
    // address. The sex is translated, but the animal type stays "dog" as booked. The weight "12.5"
    // gets a decimal comma, and the age stands in quotation marks with its outer spaces kept.
    const QList<IntakeContentRow> expected{
        {u"Kunde"_s, u"Anna <b>Muster</b>"_s},
        {u"Telefon"_s, u"0171 234567"_s},
        {u"E-Mail"_s, std::nullopt},
        {u"Wohnort"_s, u"Bremen"_s},
        {u"Tier"_s, u"Bello"_s},
        {u"Tierart"_s, u"dog"_s},
        {u"Rasse"_s, std::nullopt},
        {u"Geschlecht"_s, u"Männlich"_s},
        {u"Gewicht"_s, u"12,5 kg"_s},
        {u"Alter"_s, u"„ 3 Jahre “"_s},
        {u"Tollwutimpfung (Angabe Kunde)"_s, u"Ja"_s, false},
        {u"Leistung"_s, u"Waschen & Schneiden + Krallen"_s},
        {u"Geplante Dauer"_s, u"1 Std. 30 Min. inkl. Zusatzleistungen"_s},
        {u"Puffer (Planung, keine Arbeitszeit)"_s, u"15 Min."_s},
        {u"Hinweis des Kunden"_s, u"Bitte vorsichtig\nam Ohr"_s},
        {u"Interne Notiz (Kalender)"_s, std::nullopt},
    };
    EXPECT_EQ(IntakeCardContent::bookingRows(intakeContentSnapshot(object)), expected);
}

TEST(IntakeCardContent, SingleBookingValues)
{
    struct Case
    {
        QString key;
        QString stored;
        QString label;
        QString shown;
    };
    // Far beyond the limit for a name: the expected value is 199 characters and an ellipsis, 200
    // in all.
    const QString huge = QString(5000, u'x');
    // A sex or weight that isn't recognised is shown as stored, the weight with a remark, so
    // nothing the customer entered is lost. In the name, the character U+202E, which reverses the
    // direction of the text after it, is dropped and the line break leaves a single space. The
    // customer's note in the test above keeps its line break.
    const std::vector<Case> cases{
        {u"animalSex"_s, u"female"_s, u"Geschlecht"_s, u"Weiblich"_s},
        {u"animalSex"_s, u"unknown"_s, u"Geschlecht"_s, u"unknown"_s},
        {u"animalSex"_s, u"Rüde"_s, u"Geschlecht"_s, u"Rüde"_s},
        {u"weightKg"_s, u"schwer"_s, u"Gewicht"_s, u"schwer (nicht als Gewicht erkannt)"_s},
        {u"durationMin"_s, u"90"_s, u"Geplante Dauer"_s, u"1 Std. 30 Min."_s},
        {u"customerName"_s, u"Anna\u202E\nMuster"_s, u"Kunde"_s, u"Anna Muster"_s},
        {u"customerName"_s, huge, u"Kunde"_s, QString(199, u'x') + u"…"_s},
    };
    for (const Case &c : cases) {
        const QList<IntakeContentRow> rows = IntakeCardContent::bookingRows(intakeContentSnapshot(intakeContentObject({{c.key, c.stored}})));
        // The row is looked up by its label, so these cases don't depend on its place in the list.
        // The ASSERT keeps the end iterator from being dereferenced when the label is missing.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const IntakeContentRow &r) { return r.label == c.label; });
        ASSERT_NE(row, rows.end()) << c.label.toStdString();
        // Only the first 20 characters go into the failure message, as one case stores 5000.
        EXPECT_EQ(row->value, c.shown) << c.stored.left(20).toStdString();
    }
}

TEST(IntakeCardContent, ServiceLine)
{
    const auto addon = [](std::initializer_list<std::pair<const QString, QString>> texts) {
        return JSONValue::fromObject(intakeContentObject(texts));
    };
    struct Case
    {
        const char *name;
        std::optional<QString> service;
        JSONValue::Array addons;
        QString expected;
    };
    // An add-on is called by its name, else by its code, else "Zusatz", with the minutes in
    // brackets only if it has any. The plus sign only joins parts, so a line without a service
    // starts directly with the add-on. With nothing to show the result is an empty string.
    const std::vector<Case> cases{
        {"service and two add-ons", u"Baden"_s,
         {addon({{u"name"_s, u"Krallen"_s}, {u"durationMin"_s, u"15"_s}}), addon({{u"code"_s, u"ear_clean"_s}})},
         u"Baden + Krallen (15 Min.) + ear_clean"_s},
        {"add-on without name or code", std::nullopt, {addon({})}, u"Zusatz"_s},
        {"neither", std::nullopt, {}, QString()},
        {"service alone", u"Baden"_s, {}, u"Baden"_s},
    };
    for (const Case &c : cases) {
        JSONValue::Object object;
        if (c.service)
            object.insert({u"serviceName"_s, JSONValue::fromString(*c.service)});
        // The key is present even for an empty array, while the service key is left out when there
        // is none.
        object.insert({u"addons"_s, JSONValue::fromArray(c.addons)});
        EXPECT_EQ(IntakeCardContent::serviceLine(intakeContentSnapshot(object)), c.expected) << c.name;
    }
}

TEST(IntakeCardContent, MissingBookingDataAndTechnicalRows)
{
    BookingIntakeRecord record;
    record.privacy = u"salon"_s;
    EXPECT_EQ(IntakeCardContent::missingBookingText(record), u"Keine Buchungsdaten gespeichert."_s);
    record.privacy = u"private"_s;
    EXPECT_EQ(IntakeCardContent::missingBookingText(record),
              u"Aus Datenschutzgründen nur Nummer und Grund gespeichert (privat oder unklar)."_s);

    // The time is stored in UTC and expected one hour later, at 14:07. That is Central European
    // winter time, since 5 March lies before the change to summer time.
    record.sync.createdAt = QDateTime::fromString(u"2026-03-05T13:07:00Z"_s, Qt::ISODate);
    record.sourcePresence = u"missing"_s;
    // The calendar status isn't set yet, so its row shows "–" instead of being left out.
    EXPECT_EQ(IntakeCardContent::technicalRows(record),
              (QList<IntakeContentRow>{{u"Zustand im Kalender"_s, u"–"_s, false},
                          {u"Im Kalender vorhanden"_s, u"nein (7-Tage-Löschung) – Angaben bleiben im CRM"_s, false},
                          {u"Erfasst am"_s, u"05.03.2026, 14:07"_s, false}}));
    record.sourcePresence = u"present"_s;
    record.sourceStatus = u"confirmed"_s;
    // Reading by index relies on the order checked above: status first, presence second.
    const QList<IntakeContentRow> rows = IntakeCardContent::technicalRows(record);
    EXPECT_EQ(rows.at(0).value, u"confirmed"_s);
    EXPECT_EQ(rows.at(1).value, u"ja"_s);
}

TEST(IntakeCardContent, IdentityBadges)
{
    using Badge = IntakeIdentityRow::Badge;
    // With neither a status nor an origin there is nothing to show, so the list of badges is
    // empty.
    IntakeContentLine line{IntakeContentKind::Visit, {}, std::nullopt, std::nullopt, std::nullopt, true};
    EXPECT_TRUE(IntakeIdentityRow::badges(line).isEmpty());
    line.status = VisitStatusValue::Completed;
    line.origin = IntakeCardOrigin::Created;
    // The status comes before the origin. The origin's badge has no symbol and a neutral tone.
    EXPECT_EQ(IntakeIdentityRow::badges(line),
              (QList<Badge>{{u"Abgeschlossen"_s, u"checkmark.circle"_s, StatusTone::Ok},
                            {u"neu angelegt"_s, QString(), StatusTone::Neutral}}));
    EXPECT_EQ(IntakeIdentityRow::statusBadge(VisitStatusValue::NeedsReview).tone, StatusTone::Attention);
    // "later" is no known status. It still gets a badge, marked with a question mark.
    EXPECT_EQ(IntakeIdentityRow::statusBadge(VisitStatus::fromRawValue(u"later"_s)).symbolName,
              u"questionmark.circle"_s);
    EXPECT_EQ(IntakeIdentityRow::originBadge(IntakeCardOrigin::Existing).text, u"vorhanden"_s);
}

TEST(IntakeCardContent, StatusCardButtons)
{
    using Action = IntakeNextStep::Action;
    const QUuid visit = QUuid::createUuid();
    // Reduces each button to its title and prominence, the two things these cases compare.
    const auto buttons = [](QList<Action> actions) {
        IntakeNextStep step;
        step.actions = std::move(actions);
        QList<std::pair<QString, bool>> shown;
        for (const IntakeStatusCard::Button &button : IntakeStatusCard::buttons(step))
            shown.append({button.title, button.prominent});
        return shown;
    };
    using Shown = QList<std::pair<QString, bool>>;
    EXPECT_EQ(buttons({}), Shown{});
    // Dismissing isn't prominent even as the only button, so standing first isn't enough for that.
    EXPECT_EQ(buttons({Action::dismiss()}), (Shown{{u"Kein Salonbesuch"_s, false}}));
    EXPECT_EQ(buttons({Action::retry(), Action::dismiss()}),
              (Shown{{u"Erneut zuordnen"_s, true}, {u"Kein Salonbesuch"_s, false}}));
    // The buttons keep the order of the actions. Completing the visit is prominent, and opening
    // it, though it concerns the same visit, is not.
    EXPECT_EQ(buttons({Action::completeVisit(visit), Action::openVisit(visit)}),
              (Shown{{u"Besuch ergänzen"_s, true}, {u"Besuch öffnen"_s, false}}));
}

} // namespace
