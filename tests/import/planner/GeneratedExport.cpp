/*
 * Produces an artificial export and a matching store of known clients, pets and records, both
 * repeatable from their arguments. make() draws each record's cells from a seeded generator and
 * can damage some of them; knownStore() uses no chance at all. Both take names, phone numbers and
 * pet names from the same functions of the owner's number, and that is what lets exported owners
 * meet known clients.
 */
#include "GeneratedExport.h"

#include "domain/legacy/LegacyField.h"
#include "domain/legacy/LegacyValues.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

// The 12 first and 14 last names give 168 different pairs; ownerName() relies on both sizes.
const QStringList firstNames = {u"Anna"_s, u"Jörg"_s, u"Maria"_s, u"Stefan"_s, u"Lena"_s, u"Uwe"_s,
                                u"Sabine"_s, u"Thomas"_s, u"Petra"_s, u"Klaus"_s, u"Ines"_s, u"Ömer"_s};
const QStringList lastNames = {u"Müller"_s, u"Schmidt"_s, u"Meier"_s, u"Maier"_s, u"Schulz"_s,
                               u"Weiß"_s, u"Becker"_s, u"Hoffmann"_s, u"Schäfer"_s, u"Koch"_s,
                               u"Richter"_s, u"Klein"_s, u"Wolf"_s, u"Neumann"_s};
const QStringList petNames = {u"Bello"_s, u"Luna"_s, u"Rocky"_s, u"Emma"_s, u"Max"_s, u"Paula"_s,
                              u"Balu"_s, u"Kira"_s, u"Sammy"_s, u"Frieda"_s, u"Oskar"_s, u"Lotte"_s};
// One breed contains a weight, so such mixed cells occur in the export as well.
const QStringList dogBreeds = {u"Pudel"_s, u"Malteser"_s, u"Yorkshire Terrier"_s, u"Golden Retriever"_s,
                               u"Shih Tzu"_s, u"Mischling 12 kg"_s, u"Cocker Spaniel"_s};
const QStringList catBreeds = {u"Maine Coon"_s, u"Perser"_s, u"Britisch Kurzhaar"_s};
const QStringList services = {u"Schneiden"_s, u"Baden und Föhnen"_s, u"Krallen"_s, u"Scheren komplett"_s};
const QStringList months = {u"Januar"_s, u"Februar"_s, u"März"_s, u"April"_s, u"Mai"_s, u"Juni"_s,
                            u"Juli"_s, u"August"_s, u"September"_s, u"Oktober"_s, u"November"_s,
                            u"Dezember"_s};

/** A small linear congruential generator: the same seed gives the same export everywhere. */
class Dice
{
public:
    // Unsigned arithmetic wraps without error, so any seed is allowed; seed 0 starts with state 1.
    explicit Dice(quint64 seed) : m_state(seed * 2654435761ULL + 1) {}
    int below(int bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Takes the upper 31 bits, because the low bits of such a generator repeat after short
        // periods. The result lies between 0 and bound - 1; bound must be positive, as the
        // remainder of a division by zero is undefined.
        return int((m_state >> 33) % quint64(bound));
    }
    bool percent(int chance) { return below(100) < chance; }
    // The list must not be empty. The reference points into the list, so the list has to outlive
    // it.
    const QString &pick(const QStringList &list) { return list[below(int(list.size()))]; }

private:
    quint64 m_state;
};

QString generatedPageID(int record)
{
    // Both parts are padded hexadecimal numbers made from the record number: record 1 gives
    // 00000001 in front and 000000001eef at the end. The id is therefore the same for every seed.
    return u"%1-4a1b-8c2d-%2"_s.arg(record, 8, 16, QChar(u'0')).arg(record * 7919, 12, 16, QChar(u'0'));
}

QUuid generatedID(int kind, int n)
{
    // The first group holds the kind, so equal numbers of different kinds do not collide: 1 is
    // used for clients, 2 for pets, 3 for records and 4 for visits.
    return QUuid(u"%1-0000-4000-8000-%2"_s.arg(kind, 8, 16, QChar(u'0')).arg(n, 12, 10, QChar(u'0')));
}

QString petOf(int owner, int which)
{
    // Owner 1 has Emma (index 3) and Max (index 4). With 12 names the indices repeat every four
    // owners, so different owners have pets of the same name.
    return petNames[(owner * 3 + which) % petNames.size()];
}

} // namespace

QString GeneratedExport::ownerName(int owner)
{
    // Owner 13 is 13 % 12 = 1 and 13 / 12 = 1, Jörg Schmidt. From owner 168 on the pairs repeat,
    // so the number is appended to keep names unique, as in Anna Müller-168.
    return firstNames[owner % firstNames.size()] + u' ' + lastNames[(owner / firstNames.size()) % lastNames.size()]
           + (owner >= firstNames.size() * lastNames.size() ? u"-"_s + QString::number(owner) : QString());
}

QString GeneratedExport::ownerPhone(int owner)
{
    return u"0171 "_s + QString::number(2'000'000 + owner * 37);
}

ParsedExport GeneratedExport::make(const Options &options)
{
    // All draws come from this one sequence, so adding, removing or moving a draw changes
    // everything generated after it.
    Dice dice(options.seed);
    ParsedExport result;
    result.spaceID = u"5pace000-0000-4000-8000-000000000001"_s;
    result.collectionID = u"c011ec71-0000-4000-8000-000000000001"_s;
    result.collectionTitle = options.title;
    // At least one owner, because below() cannot work with a bound of zero.
    const int owners = qMax(1, options.owners);
    result.records.reserve(options.records);
    for (int n = 0; n < options.records; ++n) {
        // The first records go through the owners one by one, so each owner occurs if there are
        // enough records; later ones pick an owner at random.
        const int owner = n < owners ? n : dice.below(owners);
        QMap<LegacyField, QString> cells;
        cells[LegacyField::Owner] = ownerName(owner);
        // With ownersOnOneNumber = 3, owners 0, 1 and 2 share the number of owner 0.
        cells[LegacyField::Phone] = owner < options.ownersOnOneNumber ? ownerPhone(0) : ownerPhone(owner);
        // Two possible pets for each owner, so the same pet returns over several records.
        cells[LegacyField::Name] = petOf(owner, dice.below(2));
        cells[LegacyField::Breed] = dice.pick(dogBreeds);
        cells[LegacyField::Sex] = dice.percent(50) ? u"Rüde"_s : u"Hündin"_s;
        cells[LegacyField::Age] = QString::number(1 + dice.below(14)) + u" Jahre"_s;
        // Stops at 28 so that the day exists in every month.
        const int day = 1 + dice.below(28);
        const int month = dice.below(12);
        const int year = 2019 + dice.below(5);
        cells[LegacyField::Date] = u"%1. %2 %3"_s.arg(day).arg(months[month]).arg(year);
        cells[LegacyField::Service] = dice.pick(services);
        cells[LegacyField::Duration] = QString::number(30 + 15 * dice.below(6)) + u" min"_s;
        cells[LegacyField::Amount] = QString::number(25 + dice.below(60)) + u" €"_s;
        cells[LegacyField::Tip] = dice.percent(40) ? QString::number(dice.below(10) + 1) : QString();
        cells[LegacyField::Character] = dice.percent(30) ? u"ruhig"_s : QString();
        cells[LegacyField::Notes] = dice.percent(20) ? u"Ohren sauber machen, Fell verfilzt"_s : QString();

        // The same date as in the cell, with month counted from 1: "5. März 2021" becomes
        // 2021-03-05.
        std::optional<QString> dateISO = u"%1-%2-%3"_s.arg(year).arg(month + 1, 2, 10, QChar(u'0')).arg(day, 2, 10, QChar(u'0'));
        if (options.faults) {
            // A single draw selects at most one fault, and the width of each step is its share in
            // percent: below 3 swaps owner and phone in 3 of 100 records, 16 to 20 rewrites the
            // phone prefix in 5. Values from 25 on leave the record intact. The draw happens for
            // intact records too, so switching faults on also changes the records that follow.
            const int fault = dice.below(100);
            if (fault < 3)
                std::swap(cells[LegacyField::Owner], cells[LegacyField::Phone]);
            else if (fault < 5)
                cells[LegacyField::Owner].clear();
            else if (fault < 7)
                cells[LegacyField::Phone].clear();
            else if (fault < 8)
                cells[LegacyField::Owner].clear(), cells[LegacyField::Phone].clear();
            else if (fault < 10)
                cells[LegacyField::Amount] = u"ca. 40"_s;
            else if (fault < 12)
                cells[LegacyField::Tip] = u"etwas"_s;
            else if (fault < 14)
                cells[LegacyField::Date].clear(), dateISO.reset();
            else if (fault < 16)
                cells[LegacyField::Service] = u"abgesagt"_s, cells[LegacyField::Amount].clear();
            else if (fault < 21)
                cells[LegacyField::Phone].replace(u"0171 "_s, u"+49 171 "_s);
            else if (fault < 22)
                cells[LegacyField::Breed] = dice.pick(catBreeds);
            else if (fault < 23)
                cells[LegacyField::Notes] = u"Sehr lange Notiz über das Fell und die Krallen. "_s.repeated(40);
            else if (fault < 24)
                cells[LegacyField::Name].clear();
            else if (fault < 25)
                cells[LegacyField::Duration] = u"eine Weile"_s;
        }

        ExportedRecord record;
        record.pageID = generatedPageID(n);
        record.pagePath = u"Hunde/"_s + record.pageID + u".html"_s;
        record.html = LegacyValues::fromFields(cells, LegacyFields::required());
        record.dateISO = dateISO;
        record.contentHash = u"hash-"_s + QString::number(n);
        result.records.append(record);
    }
    return result;
}

ImportBaseline GeneratedExport::knownStore(int clients, int knownOwners, int pets, int earlierRecords)
{
    ImportBaseline baseline;
    for (int c = 0; c < clients; ++c) {
        ImportBaseline::CRMClient client;
        client.id = generatedID(1, c);
        // Clients below knownOwners get the name and number that the export uses for the same
        // owner; the others are strangers with another name and prefix.
        client.displayName = c < knownOwners ? ownerName(c) : u"Kundin "_s + QString::number(c);
        client.phoneNumbers = {c < knownOwners ? ownerPhone(c) : u"0160 "_s + QString::number(5'000'000 + c)};
        baseline.crmClients.append(client);
    }
    for (int p = 0; p < pets; ++p) {
        const int owner = p % qMax(1, clients);
        ImportBaseline::CRMPet pet;
        pet.id = generatedID(2, p);
        pet.clientID = generatedID(1, owner);
        // Pets are dealt out in rounds: with 3 clients, pets 0, 3 and 6 go to client 0 with which
        // = 0, 1 and 2. The first two rounds give the names that make() uses for that owner.
        pet.name = petOf(owner, p / qMax(1, clients));
        pet.species = u"dog"_s;
        baseline.crmPets.append(pet);
    }
    for (int r = 0; r < earlierRecords; ++r) {
        const int owner = r % qMax(1, clients);
        ImportBaseline::KnownRecord record;
        record.id = generatedID(3, r);
        record.sourceKey = u"notion:earlier-space:"_s + generatedPageID(r);
        record.contentHash = u"earlier-"_s + QString::number(r);
        record.clientID = generatedID(1, owner);
        // With at least as many pets as clients, pet number owner is that client's own first pet,
        // so client and pet of the record agree.
        record.petID = generatedID(2, owner % qMax(1, pets));
        record.visitID = generatedID(4, r);
        baseline.records.insert(record.sourceKey, record);
    }
    return baseline;
}
