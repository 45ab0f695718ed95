/*
 * Builds import records in memory for the tests. record() turns a map of card cells into a
 * snapshot with its interpretation, and belloVisits() calls it twice and then adds what each visit
 * needs beyond that. Every call builds fresh values, so a test may change its records without
 * touching those of another test.
 */
#include "ImportDataFixtures.h"

using namespace Qt::StringLiterals;

ImportSourceRecordSnapshot ImportDataFixtures::record(const QMap<QString, QString> &page,
                                                      const std::optional<QString> &ownerName,
                                                      const std::optional<QString> &visitDay)
{
    ImportSourceRecordSnapshot record;
    // Every record starts with this same page ID and hash, so belloVisits() replaces both on its
    // second one to keep the two apart.
    record.pageID = u"3f2a9c1e-77b0-4c1d-9e55-0a1b2c3d4e5f"_s;
    record.contentHash = u"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"_s;
    record.originals.html = LegacyValues(page);
    SourceInterpretation interpretation;
    interpretation.ownerName = ownerName;
    interpretation.visitDate = visitDay;
    // An absent cell and an empty one both give no age, because value() returns an empty string
    // for a missing key.
    interpretation.ageText = page.value(u"Alter"_s).isEmpty() ? std::nullopt
                                                               : std::optional(page.value(u"Alter"_s));
    record.interpretation = interpretation;
    return record;
}

QList<ImportSourceRecordSnapshot> ImportDataFixtures::belloVisits()
{
    ImportSourceRecordSnapshot first = record(
        {{u"Besitzer"_s, u"Anna Meier"_s}, {u"Tel"_s, u"0171 5550123"_s}, {u"Name"_s, u"Bello"_s},
         {u"Rasse"_s, u"Pudel 8 kg"_s}, {u"Geschlecht"_s, u"Rüde"_s}, {u"Alter"_s, u"3 Jahre"_s},
         {u"Datum"_s, u"5. März 2023"_s}, {u"Tätigkeit"_s, u"Baden, Scheren"_s},
         {u"Betrag"_s, u"45 € bar"_s}, {u"Status"_s, u""_s}},
        u"Anna Meier"_s, u"2023-03-05"_s);
    first.collectionTitle = u"Kundenkartei"_s;
    // The copy is taken before Amount is set, so the CSV values differ from the HTML ones in that
    // field alone.
    first.originals.csv = first.originals.html;
    first.originals.csv->set(LegacyField::Amount, u"45"_s);
    first.originals.bodyText = u"Fell an den Ohren verfilzt."_s;
    first.interpretation->weightText = u"8 kg"_s;
    first.interpretation->notes = {u"Zahlungsart aus „bar“ gelesen."_s};

    ImportSourceRecordSnapshot second = record(
        {{u"Besitzer"_s, u"Meyer, Anna"_s}, {u"Tel"_s, u" 0171 5550123 "_s}, {u"Name"_s, u"Bello"_s},
         {u"Rasse"_s, u"Zwergpudel"_s}, {u"Geschlecht"_s, u"m"_s}, {u"Alter"_s, u"4 Jahre"_s}},
        u"Meyer, Anna"_s, u"2024-04-10"_s);
    second.pageID = u"8c1d2e3f-0000-4aaa-8bbb-123456789abc"_s;
    second.contentHash = u"c0ffee"_s;
    second.interpretation->ownerPhoneSwapped = true;
    // Starting from a copy keeps the pending change down to the breed, while the record's own
    // originals stay as they are.
    SourceOriginals changed = second.originals;
    changed.html.set(LegacyField::Breed, u"Zwergpudel, apricot"_s);
    second.pendingChange = PendingSourceChange{u"beef"_s, changed};
    return {first, second};
}
