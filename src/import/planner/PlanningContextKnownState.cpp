// The first steps of a run: what the store knows, and which exported records need planning.

#include "import/planner/PlanningContext.h"

#include "base/thread/OffThread.h"
#include "domain/legacy/LegacyField.h"
#include "domain/values/TextInput.h"
#include "import/legacy/LegacyDate.h"
#include "import/legacy/LegacyDurationParser.h"
#include "import/legacy/LegacyMoneyParser.h"
#include "import/legacy/LegacyName.h"
#include "import/legacy/LegacyPhone.h"
#include "import/legacy/LegacySexParser.h"
#include "import/planner/ImportPlanner.h"
#include "import/source/NotionExportReader.h"

using namespace Qt::StringLiterals;

namespace {

// A cell without a value reads as empty text, so callers can pass the result straight to the
// parsers.
QString knownStateCell(const ExportedRecord &record, LegacyField field)
{
    return record.html.value(field).value_or(QString());
}

// Spellings with the same match key collapse into one entry, so the set can be smaller than the
// list.
QSet<QString> knownStatePhoneKeys(const QStringList &numbers)
{
    QSet<QString> keys;
    for (const QString &number : numbers)
        keys.insert(LegacyPhone::matchKey(number));
    return keys;
}

/** The client of the id, added empty when it is not known yet; changed in place, not copied. */
KnownClient &knownStateClient(QMap<QUuid, KnownClient> &clients, const QUuid &id)
{
    auto client = clients.find(id);
    if (client == clients.end())
        client = clients.insert(id, KnownClient{id, {}, {}, {}, {}});
    return *client;
}

/** Adds the numbers not met yet, keeping first-seen order. */
void knownStateAddNumbers(KnownClient &client, const QStringList &numbers)
{
    for (const QString &number : numbers) {
        // Keys are compared in normalised form but the list by exact text, so two spellings of one
        // number add a single key and still both appear in phoneNumbers.
        client.phoneKeys.insert(LegacyPhone::matchKey(number));
        if (!client.phoneNumbers.contains(number))
            client.phoneNumbers.append(number);
    }
}

} // namespace

// Builds knownClients and knownPets in three passes: earlier import records, then stored clients,
// then stored pets. The order matters, because the second pass puts the display name last in a
// client's names and the third accepts pets only for clients that are already listed.
void PlanningContext::loadKnownState()
{
    // Only cards still in the store count as known: an earlier import may name a client or pet
    // that has been deleted since.
    QSet<QUuid> storedClients;
    for (const auto &client : baseline.crmClients)
        storedClients.insert(client.id);
    // The values point into baseline.crmPets, so that list must not change while the map is in
    // use.
    QHash<QUuid, const ImportBaseline::CRMPet *> storedPets;
    for (const auto &pet : baseline.crmPets)
        storedPets.insert(pet.id, &pet);

    // A pet has one entry in knownPets for each distinct name key. Positions are stored rather
    // than pointers because appending to knownPets can move its elements.
    QHash<QUuid, QList<qsizetype>> entriesOfPet;
    QSet<std::pair<QUuid, QString>> petNameKeys;
    const auto hasEntry = [&](const QUuid &petID, const QString &nameKey) {
        return petNameKeys.contains({petID, nameKey});
    };
    // The size before the append is the position the new entry will get: with three entries
    // present, the new one is recorded as 3. Appending first would make both position lists point
    // one too far.
    const auto addPet = [&](const KnownPet &pet) {
        petNameKeys.insert({pet.id, pet.nameKey});
        entriesOfPet[pet.id].append(knownPets.size());
        m_knownPetsByClient[pet.clientID].append(knownPets.size());
        knownPets.append(pet);
    };

    for (const auto &known : baseline.records) {
        // A record adds knowledge only if it was imported, names a client that is still stored and
        // kept its interpretation.
        if (known.resolution != SourceResolution::Imported || !known.clientID || !known.interpretation
            || !storedClients.contains(*known.clientID))
            continue;
        const SourceInterpretation &reading = *known.interpretation;
        KnownClient &client = knownStateClient(knownClients, *known.clientID);
        if (reading.ownerName) {
            // A name that yields no match key is left out of both the keys and the names.
            if (const auto key = LegacyName::matchKey(*reading.ownerName)) {
                client.nameKeys.insert(*key);
                client.names.append(*reading.ownerName);
            }
        }
        knownStateAddNumbers(client, reading.phoneNumbers);

        if (!known.petID || !reading.petName || !storedPets.contains(*known.petID))
            continue;
        const auto petKey = LegacyName::matchKey(*reading.petName);
        // The check is on pet and name together: the same pet read twice as one name is listed
        // once, while a pet read under two different names gets an entry for each.
        if (!petKey || hasEntry(*known.petID, *petKey))
            continue;
        addPet(KnownPet{*known.petID, *known.clientID, *petKey, *reading.petName,
                        PetSpecies::fromRawValue(storedPets.value(*known.petID)->species)});
    }

    // This pass gives every stored client an entry, including those no import record mentions, so
    // they can be matched too.
    for (const auto &stored : baseline.crmClients) {
        KnownClient &client = knownStateClient(knownClients, stored.id);
        if (const auto key = LegacyName::matchKey(stored.displayName)) {
            client.nameKeys.insert(*key);
            client.names.append(stored.displayName);
        }
        knownStateAddNumbers(client, stored.phoneNumbers);
    }

    for (const auto &stored : baseline.crmPets) {
        // A pet whose client is not in the store has nothing to attach to and is skipped.
        if (!knownClients.contains(stored.clientID))
            continue;
        const PetSpecies species = PetSpecies::fromRawValue(stored.species);
        for (const qsizetype position : entriesOfPet.value(stored.id))
            knownPets[position].species = species;
        if (!stored.name)
            continue;
        const auto nameKey = LegacyName::matchKey(*stored.name);
        // A stored name that differs from the imported ones adds another entry, so the pet is
        // listed under its old and its current name.
        if (nameKey && !hasEntry(stored.id, *nameKey))
            addPet(KnownPet{stored.id, stored.clientID, *nameKey, *stored.name, species});
    }
}

// Sends each exported record one of three ways: unchanged ones are only counted, changed ones that
// were imported before become source records with a pending change, and the rest are parsed into
// prepared. A record that is known but was not imported takes the third way and carries its known
// state along.
void PlanningContext::classifyRecords()
{
    // Reserved, so growing the list never moves the prepared records.
    prepared.reserve(exportData.records.size());
    for (qsizetype position = 0; position < exportData.records.size(); ++position) {
        // Checks for a stop request at positions 0, 256, 512 and so on, which keeps the check
        // cheap on long exports. A stop leaves by exception, with the lists filled only up to that
        // point.
        if (position % 256 == 0)
            OffThread::throwIfStopped();
        const ExportedRecord &record = exportData.records[position];
        const QString key = sourceKey(record.pageID);
        const auto knownIt = baseline.records.constFind(key);
        const bool isKnown = knownIt != baseline.records.cend();

        if (isKnown && knownIt->resolution == SourceResolution::Imported) {
            // Matching the pending hash means this very change is already waiting, so it is not
            // raised a second time.
            if (knownIt->contentHash == record.contentHash || knownIt->pendingChangeHash == record.contentHash) {
                ++summary.unchanged;
                continue;
            }
            // A changed record waits for review; the stored version stays in force.
            ++summary.changed;
            const SourceOriginals originals = record.originals();
            // The row keeps the stored hash, interpretation and links to client, pet and visit.
            // The new hash travels only inside the pending change.
            sourceRecords.append(PlannedSourceRecord{knownIt->id, true, key, record.pageID, knownIt->contentHash,
                                                     originals, knownIt->interpretation, SourceResolution::Imported,
                                                     std::nullopt, knownIt->clientID, knownIt->petID,
                                                     knownIt->visitID,
                                                     PendingSourceChange{record.contentHash, originals}});
            continue;
        }

        Prepared entry;
        // This is the position in the export, not in prepared. If record 0 is unchanged and
        // skipped, record 1 has index 1 but sits at prepared[0].
        entry.index = int(position);
        entry.record = record;
        entry.key = key;
        if (isKnown)
            entry.known = *knownIt;
        entry.ownerName = TextInput::optional(knownStateCell(record, LegacyField::Owner));
        // A name can be present without giving a match key. The later owner steps look at the key,
        // so such a record is treated as having no owner name.
        if (entry.ownerName)
            entry.ownerKey = LegacyName::matchKey(*entry.ownerName);
        const QString phoneText = knownStateCell(record, LegacyField::Phone);
        entry.phoneNumbers = LegacyPhone::numbers(phoneText);
        entry.phoneKeys = knownStatePhoneKeys(entry.phoneNumbers);
        // The cell text is kept as another kind of contact only when no number was found in it, so
        // a record has either numbers or this text.
        if (entry.phoneNumbers.isEmpty())
            entry.otherContact = TextInput::optional(phoneText);
        entry.petName = TextInput::optional(knownStateCell(record, LegacyField::Name));
        if (entry.petName)
            entry.petKey = LegacyName::matchKey(*entry.petName);
        const QString breedText = knownStateCell(record, LegacyField::Breed);
        entry.breed = LegacyBreed::parse(breedText);
        entry.breedCell = TextInput::optional(breedText);
        entry.sex = LegacySexParser::sex(knownStateCell(record, LegacyField::Sex));
        entry.amount = LegacyMoneyParser::parse(knownStateCell(record, LegacyField::Amount), true);
        entry.tip = LegacyMoneyParser::parse(knownStateCell(record, LegacyField::Tip), false);
        entry.minutes = LegacyDurationParser::minutes(knownStateCell(record, LegacyField::Duration));
        if (record.dateISO)
            entry.date = CalendarDate::fromIsoString(*record.dateISO);
        // The German date cell is a fallback for a missing ISO date and also for one that does not
        // parse.
        if (!entry.date)
            entry.date = LegacyDate::parseGerman(knownStateCell(record, LegacyField::Date));
        // The status is inferred from the amount and from whether there is a date, so both must be
        // settled before this line.
        entry.statusInference = LegacyStatusInference::infer(record.html, entry.amount, entry.date.has_value());
        prepared.append(std::move(entry));
    }
}

// Asks once for the whole export, because the answer applies to the source and not to single
// records.
void PlanningContext::resolveSourceSpecies()
{
    if (exportData.records.isEmpty())
        return;
    // Namespace and collection ID are part of the question's ID, so an answer for one collection
    // does not carry over to another.
    const QString id = u"species|"_s + sourceNamespace() + u':' + exportData.collectionID;
    const QString title = exportData.collectionTitle.isEmpty() ? u"(ohne Titel)"_s : exportData.collectionTitle;
    const QStringList details{u"Sammlung „"_s + title + u"“ · "_s + QString::number(exportData.records.size())
                              + u" Datensätze – die Tierart steht in keinem Eintrag."_s};
    const QList<ImportDispute::Option> options{
        {u"unknown"_s, u"Unbekannt lassen"_s},
        {u"dog"_s, u"Hund (die Quelle enthält nur Hunde)"_s},
        {u"cat"_s, u"Katze (die Quelle enthält nur Katzen)"_s},
    };
    const QString answer = addDispute(id, ImportDispute::Kind::SourceSpecies, details, options,
                                      ImportPlanner::suggestedSpecies(exportData.collectionTitle), {});
    // Any answer other than dog or cat leaves sourceSpecies as it was.
    if (answer == u"dog"_s)
        sourceSpecies = PetSpecies(PetSpeciesValue::Dog);
    else if (answer == u"cat"_s)
        sourceSpecies = PetSpecies(PetSpeciesValue::Cat);
}

// Gives each empty page not yet in the baseline a row of its own, so that a later run finds its
// key there once the plan has been stored.
void PlanningContext::planEmptyPages()
{
    // Empty pages all have the same content, so values and hash are worked out once and shared by
    // every row.
    const LegacyValues emptyValues = LegacyValues::fromFields({}, LegacyFields::required());
    const QString emptyHash = NotionExportReader::contentHash(emptyValues.values(), std::nullopt, std::nullopt);
    for (const QString &pageID : exportData.emptyPageIDs) {
        const QString key = sourceKey(pageID);
        // A page known under any resolution is skipped, even if it had content before.
        if (baseline.records.contains(key))
            continue;
        PlannedSourceRecord row;
        row.id = makeID();
        row.sourceKey = key;
        row.pageID = pageID;
        row.contentHash = emptyHash;
        row.originals.html = emptyValues;
        row.resolution = SourceResolution::EmptyPage;
        sourceRecords.append(row);
    }
}
