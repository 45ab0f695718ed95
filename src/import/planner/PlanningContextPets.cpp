// The pets of one planned client: records sorted into pets by name, linked to the client's stored
// pets, with a dispute wherever the records leave open whether they describe one pet.

#include "import/planner/PlanningContext.h"

#include "base/text/OrderedUnique.h"
#include "base/text/UnicodeText.h"
#include "domain/legacy/LegacyValues.h"
#include "domain/values/DisplayText.h"
#include "import/legacy/LegacySpeciesHints.h"
#include "import/legacy/TextSimilarity.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Sorts one client's records into pet candidates and turns those into planned pets. buildPets
// creates a short-lived PetsOfClient, whose run groups the named records by key, asks about
// similar spellings, places the unnamed records and then writes the pets to the context. The steps
// share the candidate list and the context's prepared records, and their order matters: unnamed
// records can only be offered candidates that the named ones have already formed. Deferring a
// record only marks it, so it can stay in a candidate until the last step filters it out.
// Questions go through addDispute, whose answer picks the branch at once.
constexpr QStringView petsUnnamedPrefix = u"unnamed:";
constexpr QStringView petsAssignPrefix = u"assign:";
constexpr qsizetype petsOfferedTargets = 4;
constexpr qsizetype petsOfferedStoredPets = 2;

/** Records taken to be one pet; `id` is the stored pet they go to. */
struct PetsCandidate
{
    // Empty means that planPets creates a new pet with a fresh id.
    std::optional<QUuid> id;
    QList<int> members;
    /** The name key, or "unnamed:" and the page id for a pet made of one unnamed record. */
    QString key;
};

// Unknown fits both sides, so this relation does not carry over: male fits unknown and unknown
// fits female, yet male does not fit female. Callers that judge a whole group therefore have to
// compare every pair.
bool petsSexesCompatible(const PetSex &a, const PetSex &b)
{
    const PetSex unknown = PetSexValue::Unknown;
    return a == unknown || b == unknown || a == b;
}

ImportDispute::Option petsDeferOption()
{
    return {u"defer"_s, u"Zurückstellen"_s};
}

/** One run of the pet planning for one client. */
class PetsOfClient
{
public:
    PetsOfClient(PlanningContext &context, const QUuid &clientID, const QString &groupRef,
                 QList<KnownPet> knownPets)
        : m_context(context)
        , m_clientID(clientID)
        , m_groupRef(groupRef)
        , m_knownPets(std::move(knownPets))
    {
        // Appending keeps the order of the known pets within a key, which decides the pet
        // planNameGroup takes when several share a name.
        for (const KnownPet &pet : std::as_const(m_knownPets))
            m_knownByKey[pet.nameKey].append(pet);
    }

    void run(const QList<int> &records)
    {
        QMap<QString, QList<int>> nameGroups; // ascending key order
        QList<int> unnamed;
        for (const int record : records) {
            if (const auto &key = m_context.prepared[record].petKey)
                nameGroups[*key].append(record);
            else
                unnamed.append(record);
        }
        for (auto it = nameGroups.cbegin(); it != nameGroups.cend(); ++it)
            planNameGroup(it.key(), *it);
        joinSpellings();
        for (const int record : std::as_const(unnamed))
            placeUnnamed(record);
        planPets();
    }

private:
    // Settles two things for one name: which stored pet the records belong to, and whether they
    // describe one pet at all. A deferral at either question ends the group without a candidate,
    // so nothing is planned for it.
    void planNameGroup(const QString &key, const QList<int> &records)
    {
        const QList<KnownPet> matches = m_knownByKey.value(key);
        const auto &species = m_context.sourceSpecies;
        std::optional<QUuid> selected;
        // If the collection's species is not known, the first stored pet of that name is taken
        // whatever its species.
        for (const KnownPet &match : matches) {
            if (!species || match.species == *species) {
                selected = match.id;
                break;
            }
        }

        // Remembers that the link was put as a question, so that the answer "new" does not also
        // produce the note about a pet of the same name below.
        bool linkAsked = false;
        if (!selected && species) {
            const auto unknownSpecies = std::find_if(matches.cbegin(), matches.cend(), [](const KnownPet &match) {
                return match.species == PetSpecies(PetSpeciesValue::Unknown);
            });
            if (unknownSpecies != matches.cend()) {
                linkAsked = true;
                const QString answer = m_context.addDispute(
                    u"petlink|"_s + m_groupRef + u'|' + key, ImportDispute::Kind::PetSpeciesLink, details(records),
                    {{u"assign"_s, u"Dem vorhandenen Tier „"_s + unknownSpecies->name + u"“ (Art unbekannt) zuordnen"_s},
                     {u"new"_s, u"Neues Tier anlegen"_s},
                     petsDeferOption()},
                    u"defer"_s, records);
                if (answer == u"defer"_s) {
                    deferAll(records, u"Zuordnung zu einem Tier mit unbekannter Art zurückgestellt."_s);
                    return;
                }
                if (answer == u"assign"_s)
                    selected = unknownSpecies->id;
            }
        }
        // Only stored pets of another, known species are left here: without a source species the
        // first match would have been selected, and one of unknown species would have raised the
        // question.
        if (!selected && !linkAsked && !matches.isEmpty()) {
            const KnownPet &other = matches.first();
            const QString note = u"Gleichnamiges Tier „"_s + other.name + u"“ ("_s + other.species.germanLabel()
                + u") beim selben Kunden – nicht zusammengeführt."_s;
            for (const int record : records)
                m_context.prepared[record].notes.append(note);
        }

        if (!contradict(records)) {
            addCandidate({selected, records, key});
            return;
        }
        const QString answer = m_context.addDispute(
            u"pet|"_s + m_groupRef + u'|' + key, ImportDispute::Kind::PetMerge, details(records),
            {{u"merge"_s, u"Ein Tier"_s},
             {u"separate"_s, u"Verschiedene Tiere (nach Geschlecht/Rasse)"_s},
             petsDeferOption()},
            u"merge"_s, records);
        if (answer == u"separate"_s) {
            bool first = true;
            // Only the first part keeps the stored pet. If the others carried the same id,
            // addCandidate would join them to the first part again and undo the split.
            for (const QList<int> &part : m_context.splitByContradiction(records)) {
                addCandidate({first ? selected : std::nullopt, part, key});
                first = false;
            }
        } else if (answer == u"defer"_s) {
            deferAll(records, u"Widersprüchliche Tierangaben zurückgestellt."_s);
        } else {
            addCandidate({selected, records, key});
        }
    }

    /** Offers to join candidates whose names are one edit apart. */
    void joinSpellings()
    {
        // Joined candidates are only flagged during the loops, because removing them at once would
        // shift the positions that `i` and `j` count on.
        QList<bool> mergedAway(m_candidates.size(), false);
        for (qsizetype i = 0; i < m_candidates.size(); ++i) {
            if (mergedAway[i])
                continue;
            for (qsizetype j = i + 1; j < m_candidates.size(); ++j) {
                if (mergedAway[j])
                    continue;
                PetsCandidate &first = m_candidates[i];
                const PetsCandidate &second = m_candidates[j];
                // Equal keys come from a split that was already answered with "separate", so they
                // are not asked about again. Very short names are left out because a single edit
                // makes up too much of them to hint at a misspelling.
                if (first.key == second.key || UnicodeText::graphemeCount(first.key) < 3
                    || UnicodeText::graphemeCount(second.key) < 3
                    || !TextSimilarity::isCloserThan(first.key, second.key, 2))
                    continue;

                const QList<int> records = first.members + second.members;
                const QString answer = askSpelling(first, second, records);
                if (answer == u"merge"_s) {
                    // The first candidate grows in place, so its comparison with later candidates
                    // already covers the records joined here.
                    first.members.append(second.members);
                    if (!first.id)
                        first.id = second.id;
                    mergedAway[j] = true;
                } else if (answer == u"defer"_s) {
                    deferAll(records, u"Mögliche Doppelschreibweise des Tiernamens zurückgestellt."_s);
                }
            }
        }
        // Going backwards leaves the positions still to be checked unchanged by each removal.
        for (qsizetype i = m_candidates.size() - 1; i >= 0; --i) {
            if (mergedAway[i])
                m_candidates.removeAt(i);
        }
        // The removals have shifted the positions, so the list is built anew. Taking every
        // candidate is right only because unnamed records are placed after this step.
        m_named.clear();
        for (qsizetype i = 0; i < m_candidates.size(); ++i)
            m_named.append(i);
    }

    /**
     * Parts of split names share their keys, so several pairs can carry one dispute id: the
     * first pair raises it, later ones add their records to it and take its answer.
     */
    QString askSpelling(const PetsCandidate &first, const PetsCandidate &second, const QList<int> &records)
    {
        const QString id = u"petname|"_s + m_groupRef + u'|' + first.key + u'+' + second.key;
        if (const auto asked = m_spellingAnswers.find(id); asked != m_spellingAnswers.end()) {
            for (const int record : records) {
                // A record can appear in several pairs, for example the first candidate's records
                // against two parts of a split name; each is listed in the dispute once.
                if (asked->records.contains(record))
                    continue;
                asked->records.insert(record);
                m_context.disputes[asked->dispute].details.append(m_context.describe(record));
                m_context.prepared[record].decisionKeys.append(id);
            }
            return asked->answer;
        }

        // Two stored pets stay two pets; records that contradict are rather two pets too.
        const bool twoStoredPets = first.id && second.id && *first.id != *second.id;
        QList<ImportDispute::Option> options;
        if (!twoStoredPets)
            options.append({u"merge"_s, u"Ein Tier (zwei Schreibweisen)"_s});
        options.append({u"separate"_s, u"Zwei verschiedene Tiere"_s});
        options.append(petsDeferOption());
        const QString suggested = twoStoredPets || contradict(records) ? u"separate"_s : u"merge"_s;
        // Read before the call, so that it is the position of the dispute addDispute is about to
        // append. Later pairs with the same id use it to extend the details.
        const qsizetype dispute = m_context.disputes.size();
        const QString answer =
            m_context.addDispute(id, ImportDispute::Kind::PetMerge, details(records), options, suggested, records);
        m_spellingAnswers.insert(id, {dispute, answer, QSet<int>(records.cbegin(), records.cend())});
        return answer;
    }

    // Offers the unnamed record the pets found so far and then stored pets that no record has
    // reached. Records are placed one after another, so a stored pet chosen for one is a regular
    // target for the next.
    void placeUnnamed(int record)
    {
        // One option per name key and per stored pet: split parts share a key, and a stored pet
        // may be known under several names.
        QList<qsizetype> targets;
        QSet<QString> targetKeys;
        QSet<QUuid> targetPets;
        for (const qsizetype position : std::as_const(m_named)) {
            const PetsCandidate &candidate = m_candidates[position];
            // A candidate whose records are all deferred will not be planned in this run, so it is
            // no target.
            if (!hasLiveMember(candidate))
                continue;
            if (candidate.id)
                targetPets.insert(*candidate.id);
            if (!targetKeys.contains(candidate.key)) {
                targetKeys.insert(candidate.key);
                targets.append(position);
            }
        }
        QList<KnownPet> storedPets;
        QSet<QString> storedKeys;
        QSet<QUuid> storedIDs;
        const auto &species = m_context.sourceSpecies;
        for (const KnownPet &pet : std::as_const(m_knownPets)) {
            // The answer carries only a name key, so two options with the same key could not be
            // told apart. Pets already reachable through a candidate are skipped for the same
            // reason, as are those of a species other than the collection's.
            if ((species && pet.species != *species) || targetKeys.contains(pet.nameKey)
                || targetPets.contains(pet.id) || storedKeys.contains(pet.nameKey) || storedIDs.contains(pet.id))
                continue;
            storedKeys.insert(pet.nameKey);
            storedIDs.insert(pet.id);
            storedPets.append(pet);
        }

        QList<ImportDispute::Option> options;
        // The limit has to be capped by the list size, since `first(n)` requires that many
        // elements.
        for (const qsizetype position : targets.first(std::min(targets.size(), petsOfferedTargets))) {
            const PetsCandidate &target = m_candidates[position];
            QStringList names;
            for (const int member : target.members) {
                if (const auto &name = m_context.prepared[member].petName)
                    names.append(*name);
            }
            options.append({petsAssignPrefix + target.key,
                            u"Zuordnen: "_s + PlanningContext::mostCommon(names).value_or(target.key)});
        }
        for (const KnownPet &pet : storedPets.first(std::min(storedPets.size(), petsOfferedStoredPets)))
            options.append({petsAssignPrefix + pet.nameKey, u"Zuordnen: "_s + pet.name + u" [bereits importiert]"_s});

        const QString ownKey = petsUnnamedPrefix + m_context.prepared[record].record.pageID;
        // With nothing to choose from there is no question to ask, and the record becomes a pet of
        // its own.
        if (options.isEmpty()) {
            addCandidate({std::nullopt, {record}, ownKey});
            m_context.prepared[record].notes.append(u"Tier ohne Namen in der Quelle – als eigenes Tier angelegt."_s);
            return;
        }
        options.append({u"separate"_s, u"Eigenes Tier ohne Namen"_s});
        options.append(petsDeferOption());
        // Three options mean exactly one assignment next to "separate" and "defer", and that one
        // is suggested. With two assignments there are four options, no clear favourite, and
        // "separate" is suggested.
        const QString suggested = options.size() == 3 ? options.first().id : u"separate"_s;
        const QString answer =
            m_context.addDispute(u"unnamed|"_s + m_context.prepared[record].record.pageID,
                                 ImportDispute::Kind::PetUnnamed, {m_context.describe(record)}, options, suggested,
                                 {record});

        if (answer.startsWith(petsAssignPrefix)) {
            const QString key = answer.sliced(petsAssignPrefix.size());
            // Candidates are tried before stored pets, so the record joins the pet already being
            // planned under this key.
            if (const auto position = candidateWithKey(key)) {
                m_candidates[*position].members.append(record);
                return;
            }
            const auto pet = std::find_if(storedPets.cbegin(), storedPets.cend(),
                                          [&](const KnownPet &stored) { return stored.nameKey == key; });
            // Using the stored pet's name key rather than the unnamed one enters the candidate in
            // `m_named`, where later unnamed records find it.
            if (pet != storedPets.cend())
                addCandidate({pet->id, {record}, key});
        } else if (answer == u"separate"_s) {
            addCandidate({std::nullopt, {record}, ownKey});
        } else {
            m_context.prepared[record].deferReason = u"Tier ohne Namen zurückgestellt."_s;
        }
    }

    void planPets()
    {
        for (const PetsCandidate &candidate : std::as_const(m_candidates)) {
            // Records may have been deferred after they joined, for instance by a spelling answer.
            // They are dropped here, and a candidate with none left yields no pet.
            const QList<int> live = liveMembers(candidate);
            if (live.isEmpty())
                continue;
            PlannedPet pet;
            if (candidate.id) {
                pet.id = *candidate.id;
                pet.isExisting = true;
                ++m_context.summary.reusedPets;
                m_context.reusedPetIDs.append(pet.id);
            } else {
                pet.id = m_context.makeID();
                ++m_context.summary.newPets;
            }
            pet.clientID = m_clientID;

            QStringList names;
            QStringList breeds;
            QList<PetSex> sexes;
            QStringList breedCells;
            for (const int index : live) {
                const Prepared &record = m_context.prepared[index];
                if (record.petName)
                    names.append(*record.petName);
                if (record.breed.breed)
                    breeds.append(*record.breed.breed);
                // Unknown is no vote, so one record that states the sex outweighs several that do
                // not.
                if (record.sex != PetSex(PetSexValue::Unknown))
                    sexes.append(record.sex);
                if (record.breedCell)
                    breedCells.append(*record.breedCell);
                pet.sourcePageIDs.append(record.record.pageID);
            }
            pet.name = PlanningContext::mostCommon(names);
            pet.breed = PlanningContext::mostCommon(breeds);
            pet.sex = PlanningContext::mostCommonSex(sexes);
            pet.breedVariants = orderedUnique(breedCells);
            // A stored pet's species is not decided here: planSpeciesUpdates takes it up through
            // the reused ids collected above.
            if (!pet.isExisting)
                pet.species = newPetSpecies(pet.name, live);

            m_context.pets.append(pet);
            for (const int index : live)
                m_context.assignedPet.insert(index, pet.id);
        }
    }

    /** The collection's species unless a record's cells name another one. */
    PetSpecies newPetSpecies(const std::optional<QString> &name, const QList<int> &live)
    {
        const auto &species = m_context.sourceSpecies;
        if (!species)
            return PetSpeciesValue::Unknown;
        // One contradicting record is enough to keep the species unknown for the whole pet, and
        // the search stops at the first.
        for (const int index : live) {
            if (const auto hint = LegacySpeciesHints::contradiction(*species, m_context.prepared[index].record.html)) {
                m_context.contradictions.append(
                    PlanningContext::keptUnknownNote(name, m_context.describe(live.first()), *hint));
                return PetSpeciesValue::Unknown;
            }
        }
        ++m_context.summary.speciesSet;
        return *species;
    }

    /** Appends the candidate, or joins it to the one already holding its stored pet. */
    void addCandidate(PetsCandidate candidate)
    {
        // Two name groups can select the same stored pet when it is known under two names. The
        // second one's records then move to the first candidate and its key is dropped, so the pet
        // is planned once. Searching `m_named` is enough, since unnamed candidates carry no id.
        if (candidate.id) {
            for (const qsizetype position : std::as_const(m_named)) {
                if (m_candidates[position].id == candidate.id) {
                    m_candidates[position].members.append(candidate.members);
                    return;
                }
            }
        }
        // The size before the append is the position the new candidate will get, so this has to
        // come first.
        if (!candidate.key.startsWith(petsUnnamedPrefix))
            m_named.append(m_candidates.size());
        m_candidates.append(std::move(candidate));
    }

    std::optional<qsizetype> candidateWithKey(const QString &key) const
    {
        for (const qsizetype position : m_named) {
            if (m_candidates[position].key == key)
                return position;
        }
        return std::nullopt;
    }

    /** Whether the records disagree in sex or breed anywhere. */
    bool contradict(const QList<int> &records) const
    {
        if (records.size() < 2)
            return false;
        QStringList breeds;
        QList<PetSex> sexes;
        for (const int index : records) {
            const Prepared &record = m_context.prepared[index];
            if (record.breed.breed)
                breeds.append(*record.breed.breed);
            if (record.sex != PetSex(PetSexValue::Unknown))
                sexes.append(record.sex);
        }
        // Unknown was left out above, so male, unknown and female give two distinct values and
        // count as a contradiction, while male and unknown give one and do not.
        if (orderedUnique(sexes).size() > 1)
            return true;
        breeds = orderedUnique(breeds);
        // Each pair is checked, because two breeds that both fit a third need not fit each other.
        for (qsizetype i = 0; i < breeds.size(); ++i) {
            for (qsizetype j = i + 1; j < breeds.size(); ++j) {
                if (!m_context.breedsCompatible(breeds[i], breeds[j]))
                    return true;
            }
        }
        return false;
    }

    QList<int> liveMembers(const PetsCandidate &candidate) const
    {
        QList<int> live;
        for (const int member : candidate.members) {
            if (!m_context.prepared[member].deferReason)
                live.append(member);
        }
        return live;
    }

    bool hasLiveMember(const PetsCandidate &candidate) const
    {
        return std::any_of(candidate.members.cbegin(), candidate.members.cend(),
                           [this](int member) { return !m_context.prepared[member].deferReason; });
    }

    QStringList details(const QList<int> &records) const
    {
        QStringList lines;
        for (const int record : records)
            lines.append(m_context.describe(record));
        return lines;
    }

    // Marks the records without touching the candidates; liveMembers and hasLiveMember read the
    // mark when it is needed.
    void deferAll(const QList<int> &records, const QString &reason)
    {
        for (const int record : records)
            m_context.prepared[record].deferReason = reason;
    }

    // A reference, so that notes, disputes, pets and defer reasons go straight into the caller's
    // context.
    PlanningContext &m_context;
    const QUuid m_clientID;
    // Part of the dispute ids, which keeps pets of the same name in different groups apart.
    const QString m_groupRef;
    /** The client's stored pets, in the order of the known pets. */
    const QList<KnownPet> m_knownPets;
    QHash<QString, QList<KnownPet>> m_knownByKey;
    // `m_named` stores positions in this list, so entries may only be appended; joinSpellings,
    // which removes some, rebuilds `m_named` afterwards.
    QList<PetsCandidate> m_candidates;
    /** Positions of the candidates that carry a name key, in list order. */
    QList<qsizetype> m_named;
    struct SpellingAnswer
    {
        qsizetype dispute;
        QString answer;
        // Records already listed in the dispute.
        QSet<int> records;
    };
    // Keyed by dispute id.
    QHash<QString, SpellingAnswer> m_spellingAnswers;
};

} // namespace

// The lookup gives positions in `knownPets`. A client without stored pets, such as a new one,
// gives an empty list, and every pet is then planned as new.
void PlanningContext::buildPets(const QList<int> &records, const QUuid &clientID, const QString &groupRef)
{
    QList<KnownPet> storedPets;
    for (const qsizetype position : m_knownPetsByClient.value(clientID))
        storedPets.append(knownPets[position]);
    PetsOfClient(*this, clientID, groupRef, storedPets).run(records);
}

// Puts each record, in date order, into the first part where it fits every member, or else starts
// a new part. For unknown, male and female in that order, the male joins the unknown; the female
// fits the unknown but not the male, so she opens a second part. The date order thus decides where
// an unknown record ends up.
QList<QList<int>> PlanningContext::splitByContradiction(const QList<int> &records) const
{
    QList<QList<int>> parts;
    for (const int record : inDateOrder(records)) {
        const auto fits = [&](const QList<int> &part) {
            return std::all_of(part.cbegin(), part.cend(), [&](int member) {
                const Prepared &a = prepared[record];
                const Prepared &b = prepared[member];
                return petsSexesCompatible(a.sex, b.sex) && breedsCompatible(a.breed.breed, b.breed.breed);
            });
        };
        const auto part = std::find_if(parts.begin(), parts.end(), fits);
        if (part != parts.end())
            part->append(record);
        else
            parts.append(QList<int>{record});
    }
    return parts;
}

// A missing breed fits everything. Other results are kept per pair of texts, since the pairwise
// checks ask for the same breeds repeatedly; the pair is ordered, so a swapped pair is worked out
// and stored separately.
bool PlanningContext::breedsCompatible(const std::optional<QString> &a, const std::optional<QString> &b) const
{
    if (!a || !b)
        return true;
    const std::pair<QString, QString> pair{*a, *b};
    auto known = m_breedsCompatible.constFind(pair);
    if (known == m_breedsCompatible.cend())
        known = m_breedsCompatible.insert(pair, LegacyBreed::compatible(a, b));
    return *known;
}
