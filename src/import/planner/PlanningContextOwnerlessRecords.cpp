// Records left outside every owner group: a name without a number, a number without a name, or
// neither. Each is offered a group, a client of its own or deferral.

#include "import/planner/PlanningContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** More choices than this make the question unreadable; every candidate still takes an answer. */
constexpr qsizetype ownerlessOfferedCandidates = 4;

/** Group positions per key, ascending, so candidates come out in the order of the groups. */
class OwnerlessKeyIndex
{
public:
    void add(const QString &key, qsizetype position)
    {
        QList<qsizetype> &positions = m_positions[key];
        // One search gives both the place to insert and the check for a duplicate. Adding 3, 1 and
        // 3 again leaves 1, 3.
        const auto at = std::lower_bound(positions.begin(), positions.end(), position);
        if (at == positions.end() || *at != position)
            positions.insert(at, position);
    }

    // Returns a copy, empty for an unknown key, so the caller can sort and filter it without
    // touching the index.
    QList<qsizetype> positions(const QString &key) const { return m_positions.value(key); }

private:
    QHash<QString, QList<qsizetype>> m_positions;
};

/**
 * One run of the step. The key indexes follow every group the step makes or grows, so a record
 * placed earlier is a candidate for later ones without scanning all groups per record.
 */
class OwnerlessRecordsStep
{
public:
    explicit OwnerlessRecordsStep(PlanningContext &context)
        : m_context(context)
    {
    }

    // Handles the name-only records first, then those with only a number, then those with neither.
    // Each answer can create or extend a group, so records with less to go on find more
    // candidates.
    void run()
    {
        // This must be filled before the groups are indexed, because indexGroup looks up the pets
        // of anchored clients here.
        for (const KnownPet &pet : std::as_const(m_context.knownPets))
            m_knownPetKeys[pet.clientID].append(pet.nameKey);
        QSet<int> grouped;
        for (qsizetype position = 0; position < m_context.groups.size(); ++position) {
            indexGroup(position);
            for (const int member : std::as_const(m_context.groups[position]->members))
                grouped.insert(member);
        }

        // Records with the same owner key are asked about together, and the sorted map keeps those
        // questions in a fixed order. The other two lists give one question per record.
        QMap<QString, QList<int>> nameOnly;
        QList<int> phoneOnly;
        QList<int> neither;
        for (qsizetype index = 0; index < m_context.prepared.size(); ++index) {
            const Prepared &record = m_context.prepared[index];
            if (record.deferReason || grouped.contains(int(index)))
                continue;
            // A record with both an owner key and a number matches none of the three branches and
            // is left alone here.
            if (record.ownerKey && record.phoneKeys.isEmpty())
                nameOnly[*record.ownerKey].append(int(index));
            else if (!record.ownerKey && !record.phoneKeys.isEmpty())
                phoneOnly.append(int(index));
            else if (!record.ownerKey)
                neither.append(int(index));
        }

        for (auto entry = nameOnly.cbegin(); entry != nameOnly.cend(); ++entry)
            resolveNameOnly(entry.key(), entry.value());
        for (const int record : std::as_const(phoneOnly))
            resolvePhoneOnly(record);
        for (const int record : std::as_const(neither))
            resolveWithoutEither(record);
    }

private:
    // One answer covers all records with this owner key, so they are assigned, given clients of
    // their own or deferred together.
    void resolveNameOnly(const QString &key, const QList<int> &records)
    {
        const QList<qsizetype> candidates = candidatesOf(m_byName, {key});
        // A lone record with a name nobody else has leaves nothing to decide and becomes its own
        // client without a question. Two records with that name still raise one, as they may be
        // one owner or two.
        if (candidates.isEmpty() && records.size() == 1) {
            settle(u"separate"_s, records, {}, QString());
            return;
        }

        QStringList pageIDs;
        QStringList details;
        for (const int record : records) {
            pageIDs.append(m_context.prepared[record].record.pageID);
            details.append(m_context.describe(record));
        }
        QList<ImportDispute::Option> options = assignOptions(candidates);
        if (records.size() == 1) {
            options.append({u"separate"_s, u"Eigener Kunde"_s});
        } else {
            options.append({u"separate"_s,
                            u"Als ein eigener Kunde ("_s + QString::number(records.size()) + u" Besuche)"_s});
            options.append({u"separateEach"_s, u"Jeder Besuch ein eigener Kunde"_s});
        }
        options.append(deferOption());

        // The smallest page ID names the question, so the order of the records does not matter:
        // pages b2 and a7 give "nameonly|a7".
        const QString id = u"nameonly|"_s + *std::min_element(pageIDs.cbegin(), pageIDs.cend());
        const QString choice = m_context.addDispute(id, ImportDispute::Kind::OwnerNameOnly, details, options,
                                                    suggestedFor(candidates, u"separate"_s), records);
        settle(choice, records, candidates, u"Besitzer ohne Telefonnummer zurückgestellt."_s);
    }

    // Looks for groups under any of the record's numbers. Without exactly one candidate the
    // suggestion is to defer, since a bare number does not say who the owner is.
    void resolvePhoneOnly(int record)
    {
        const QSet<QString> &keys = m_context.prepared[record].phoneKeys;
        // The set has no fixed order, which does no harm because candidatesOf sorts the positions
        // it collects.
        const QList<qsizetype> candidates = candidatesOf(m_byPhone, QStringList(keys.cbegin(), keys.cend()));
        QList<ImportDispute::Option> options = assignOptions(candidates);
        options.append(ownOwnerUnknownOption());
        options.append(deferOption());
        const QString choice = m_context.addDispute(
            u"phoneonly|"_s + m_context.prepared[record].record.pageID, ImportDispute::Kind::OwnerPhoneOnly,
            {m_context.describe(record)}, options, suggestedFor(candidates, u"defer"_s), {record});
        settle(choice, {record}, candidates, u"Telefonnummer ohne Besitzernamen zurückgestellt."_s);
    }

    // The pet's name is the only clue left, and without a pet key there are no candidates at all.
    // Many owners can have a pet of the same name, so deferral stays the suggestion even with a
    // single candidate.
    void resolveWithoutEither(int record)
    {
        const auto &petKey = m_context.prepared[record].petKey;
        const QList<qsizetype> candidates = petKey ? candidatesOf(m_byPet, {*petKey}) : QList<qsizetype>();
        QList<ImportDispute::Option> options{deferOption()};
        options.append(assignOptions(candidates));
        options.append(ownOwnerUnknownOption());
        const QString choice = m_context.addDispute(
            u"noowner|"_s + m_context.prepared[record].record.pageID, ImportDispute::Kind::OwnerMissing,
            {m_context.describe(record)}, options, u"defer"_s, {record});
        settle(choice, {record}, candidates, u"Weder Besitzer noch Telefonnummer – Zuordnung offen."_s);
    }

    static ImportDispute::Option deferOption() { return {u"defer"_s, u"Zurückstellen"_s}; }

    static ImportDispute::Option ownOwnerUnknownOption()
    {
        return {u"separate"_s, u"Eigener Kunde „Besitzer unbekannt“"_s};
    }

    // The options, the suggestion and the comparison in settle all use this one form, so an answer
    // can be traced back to its group.
    static QString assignID(const OwnerGroup &group) { return u"assign:"_s + group.ref; }

    // A single candidate is suggested directly. With none or several there is no clear favourite,
    // and the caller's fallback is used.
    QString suggestedFor(const QList<qsizetype> &candidates, const QString &otherwise) const
    {
        return candidates.size() == 1 ? assignID(*m_context.groups[candidates.first()]) : otherwise;
    }

    /** Groups without a defer reason under any of the keys, in the order of the groups. */
    QList<qsizetype> candidatesOf(const OwnerlessKeyIndex &index, const QStringList &keys) const
    {
        QList<qsizetype> positions;
        for (const QString &key : keys)
            positions.append(index.positions(key));
        // A group found under two keys is collected twice. Since unique drops only neighbouring
        // repeats, sorting has to come first: 4, 1, 4 becomes 1, 4, 4 and then 1, 4.
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        // Deferred groups are filtered here and not in the index, because the index has no way to
        // drop a group whose reason is set later.
        positions.removeIf([this](qsizetype position) { return m_context.groups[position]->deferReason.has_value(); });
        return positions;
    }

    /** The first candidates as options; a ref met twice is offered once, as `apply` takes the first. */
    QList<ImportDispute::Option> assignOptions(const QList<qsizetype> &candidates) const
    {
        QList<ImportDispute::Option> options;
        QSet<QString> offered;
        for (const qsizetype position : candidates) {
            // The limit counts options and not candidates, so a repeated ref takes up no place.
            // With six distinct candidates the first four are offered.
            if (options.size() == ownerlessOfferedCandidates)
                break;
            const OwnerGroup &group = *m_context.groups[position];
            const QString id = assignID(group);
            if (offered.contains(id))
                continue;
            offered.insert(id);
            options.append({id, u"Zuordnen: "_s + m_context.describeGroup(group)});
        }
        return options;
    }

    /** Carries out the answer and indexes whatever it added to the groups. */
    void settle(const QString &choice, const QList<int> &records, const QList<qsizetype> &candidates,
                const QString &deferReason)
    {
        // The groups are handed over in the same order as their positions, which keeps the first
        // match in apply and the first match below the same group.
        QList<std::shared_ptr<OwnerGroup>> candidateGroups;
        for (const qsizetype position : candidates)
            candidateGroups.append(m_context.groups[position]);
        // New groups are recognised by their position at the end of the list: with 5 groups before
        // and 6 after, only position 5 is indexed. This relies on apply appending and not moving
        // existing groups.
        const qsizetype groupsBefore = m_context.groups.size();
        m_context.apply(choice, records, candidateGroups, deferReason);

        for (qsizetype position = groupsBefore; position < m_context.groups.size(); ++position)
            indexGroup(position);
        // An answer that assigns the records matches one of the candidates, and that group then
        // also answers to their names, numbers and pets. Answers such as "separate" or "defer"
        // match none, so nothing is added.
        for (const qsizetype position : candidates) {
            if (assignID(*m_context.groups[position]) == choice) {
                indexMembers(position, records);
                break;
            }
        }
    }

    // Registers a whole group, used for those present at the start and for those an answer
    // creates.
    void indexGroup(qsizetype position)
    {
        const OwnerGroup &group = *m_context.groups[position];
        indexMembers(position, group.members);
        // An anchored group also answers to its stored client's names, numbers and pets.
        for (const QString &key : m_context.nameKeys(group))
            m_byName.add(key, position);
        for (const QString &key : m_context.phoneKeys(group))
            m_byPhone.add(key, position);
        // A stored client's pets count as well, so a record without owner or number can find the
        // client by a pet from an earlier import.
        if (group.anchorClientID) {
            for (const QString &key : m_knownPetKeys.value(*group.anchorClientID))
                m_byPet.add(key, position);
        }
    }

    // Kept apart from indexGroup so that a group which grows needs only its new records indexed.
    // Adding a key twice is harmless, as the index ignores positions it already has.
    void indexMembers(qsizetype position, const QList<int> &records)
    {
        for (const int index : records) {
            const Prepared &record = m_context.prepared[index];
            if (record.ownerKey)
                m_byName.add(*record.ownerKey, position);
            for (const QString &key : record.phoneKeys)
                m_byPhone.add(key, position);
            if (record.petKey)
                m_byPet.add(*record.petKey, position);
        }
    }

    // The step changes the planner's own lists through this reference, so the context must outlive
    // it.
    PlanningContext &m_context;
    // The three indexes hold positions in the context's groups. They stay right only while groups
    // are added at the end and none is removed or reordered.
    OwnerlessKeyIndex m_byName;
    OwnerlessKeyIndex m_byPhone;
    OwnerlessKeyIndex m_byPet;
    QHash<QUuid, QStringList> m_knownPetKeys;
};

} // namespace

// Each call starts with fresh indexes, since removeGroups shifts positions and would leave older
// ones pointing at the wrong groups.
void PlanningContext::resolveRecordsWithoutFullOwner()
{
    OwnerlessRecordsStep(*this).run();
}
