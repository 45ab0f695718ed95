/*
 * Finds the German label of an editable field by trying ever more general sources. A key with the
 * contact prefix is stripped and looked up again as a contact field; other keys go through the
 * kind's own labels, then the fixed word for "note", then the common labels. The first hit wins,
 * and a key without one is returned as it is, so the caller always gets a text.
 */
#include "domain/history/EditFieldLabel.h"

using namespace Qt::StringLiterals;

namespace {

struct FieldLabel
{
    QLatin1StringView field;
    QString label;
};

// Labels for every kind that has no own label of the field; "note" is "Notiz" then.
const FieldLabel commonLabels[] = {
    {"displayName"_L1, u"Name"_s},
    {"city"_L1, u"Ort"_s},
    {"kind"_L1, u"Art"_s},
    {"rawValue"_L1, u"Wert"_s},
    {"label"_L1, u"Bezeichnung"_s},
    {"name"_L1, u"Name"_s},
    {"species"_L1, u"Art"_s},
    {"breed"_L1, u"Rasse"_s},
    {"sex"_L1, u"Geschlecht"_s},
    {"visitDate"_L1, u"Datum"_s},
    {"serviceText"_L1, u"Leistung"_s},
    {"visitNote"_L1, u"Besuchsnotiz"_s},
    {"behaviorNote"_L1, u"Verhalten"_s},
    {"durationMinutes"_L1, u"Dauer"_s},
    {"durationSourceText"_L1, u"Dauer laut Quelle"_s},
    {"amountCents"_L1, u"Betrag"_s},
    {"tipCents"_L1, u"Trinkgeld"_s},
    {"status"_L1, u"Status"_s},
    {"paymentMethod"_L1, u"Zahlungsart"_s},
    {"careProducts"_L1, u"Pflegeprodukte"_s},
    {"clipperBlades"_L1, u"Scherköpfe"_s},
};

// A row counts only when both entity and field match; a field listed here for one kind does not
// affect the others.
struct KindLabel
{
    SyncEntityType entity;
    QLatin1StringView field;
    QString label;
};

// Checked first: one kind's own word for a field.
const KindLabel kindLabels[] = {
    {SyncEntityType::Pet, "note"_L1, u"Besonderheiten"_s},
    {SyncEntityType::TagAssignment, "note"_L1, u"Ergänzung"_s},
    {SyncEntityType::PetObservation, "kind"_L1, u"Art der Angabe"_s},
    {SyncEntityType::PetObservation, "observedOn"_L1, u"Datum"_s},
    {SyncEntityType::PetObservation, "textValue"_L1, u"Wert"_s},
    {SyncEntityType::PetObservation, "rawText"_L1, u"Eingabe"_s},
    {SyncEntityType::PetObservation, "note"_L1, u"Bemerkung"_s},
    {SyncEntityType::PetObservation, "weightMinGrams"_L1, u"Gewicht"_s},
    {SyncEntityType::PetObservation, "weightMaxGrams"_L1, u"Gewicht (bis)"_s},
    {SyncEntityType::PetObservation, "weightQualifier"_L1, u"Gewicht (Genauigkeit)"_s},
    {SyncEntityType::CustomSection, "title"_L1, u"Titel"_s},
    {SyncEntityType::CustomSection, "text"_L1, u"Text"_s},
    {SyncEntityType::TagDefinition, "colorKey"_L1, u"Farbe"_s},
    {SyncEntityType::TagDefinition, "iconName"_L1, u"Symbol"_s},
    {SyncEntityType::TagDefinition, "importance"_L1, u"Wichtigkeit"_s},
    {SyncEntityType::TagDefinition, "scopes"_L1, u"Bereiche"_s},
    {SyncEntityType::TagDefinition, "isArchived"_L1, u"Archiviert"_s},
    {SyncEntityType::TagDefinition, "sortIndex"_L1, u"Reihenfolge"_s},
    {SyncEntityType::TagAssignment, "isActive"_L1, u"Gesetzt"_s},
    {SyncEntityType::ShopProduct, "brand"_L1, u"Marke"_s},
    {SyncEntityType::ShopProduct, "salePriceCents"_L1, u"Verkaufspreis"_s},
    {SyncEntityType::ShopProduct, "purchasePriceCents"_L1, u"Einkaufspreis"_s},
    {SyncEntityType::ShopProduct, "minimumStock"_L1, u"Mindestbestand"_s},
    {SyncEntityType::ShopProduct, "isActive"_L1, u"Aktiv"_s},
};

} // namespace

// For "note", Pet gives "Besonderheiten", while a kind without a row of its own gives "Notiz".
QString EditFieldLabel::german(const QString &field, SyncEntityType entity)
{
    static constexpr QLatin1StringView contactPrefix{"contact."};
    // "contact.kind" becomes "Kontakt: " plus the label of "kind" for Contact, which is "Art".
    // Each call removes the prefix, so the recursion ends even when the prefix is repeated.
    if (field.startsWith(contactPrefix))
        return u"Kontakt: "_s + german(field.mid(contactPrefix.size()), SyncEntityType::Contact);
    // Must run before the common labels: "kind" of a PetObservation is "Art der Angabe" here, but
    // the common table would answer "Art".
    for (const KindLabel &own : kindLabels) {
        if (own.entity == entity && field == own.field)
            return own.label;
    }
    if (field == "note"_L1)
        return u"Notiz"_s;
    for (const FieldLabel &common : commonLabels) {
        if (field == common.field)
            return common.label;
    }
    // The caller can recognise a missing label by getting its own key back, as for "iconName" with
    // Pet.
    return field;
}
