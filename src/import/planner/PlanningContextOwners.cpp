// Owners found without asking: swapped owner and phone cells, and records that agree in name
// and number.

#include "import/planner/PlanningContext.h"

#include "base/text/UuidText.h"
#include "domain/legacy/LegacyField.h"
#include "domain/values/TextInput.h"
#include "import/legacy/LegacyName.h"
#include "import/legacy/LegacyPhone.h"
#include "import/planner/PlannerUnionFind.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Turns prepared records into owner groups in two steps that work on the same `prepared` list.
// First, records whose owner cell reads as a phone number are put up for a swap, and the answer
// rewrites their owner and phone fields, defers them or leaves them as they are. Then records
// sharing an owner key and a phone key are joined into sets, and a set is tied to a known client
// when exactly one matches. The grouping reads the owner key, phone keys and defer reason that the
// swap writes, so the swap has to run first.
QStringList ownersSorted(const QSet<QString> &keys)
{
    QStringList sorted(keys.cbegin(), keys.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

// Records with the same owner text and the same phone text share one question, so one answer
// settles them together. A record that already has a parsed phone number is left alone, even if
// its owner text looks like a number.
void PlanningContext::resolveSwaps()
{
    QMap<QString, QList<int>> candidates; // sorted by grouping text, records in prepared order
    for (qsizetype index = 0; index < prepared.size(); ++index) {
        const Prepared &record = prepared[index];
        if (!record.ownerName || !record.phoneNumbers.isEmpty())
            continue;
        if (!LegacyPhone::isPhoneLike(*record.ownerName) && LegacyPhone::numbers(*record.ownerName).isEmpty())
            continue;
        const auto phoneText = TextInput::optional(record.record.html.value(LegacyField::Phone).value_or(QString()));
        // The separator keeps the two texts apart: without it, owner "12" with phone "3" and owner
        // "1" with phone "23" would both give "123" and share a question.
        candidates[*record.ownerName + QChar(0x1F) + phoneText.value_or(QString())].append(int(index));
    }

    for (const QList<int> &records : std::as_const(candidates)) {
        const Prepared &first = prepared[records.first()];
        // Must be a copy, because `first` refers into `prepared`: the swap below overwrites the
        // owner name before it parses the numbers out of the old text.
        const QString ownerText = *first.ownerName;
        const auto phoneText = TextInput::optional(first.record.html.value(LegacyField::Phone).value_or(QString()));

        QStringList pageIDs;
        QStringList details;
        for (const int record : records) {
            pageIDs.append(prepared[record].record.pageID);
            details.append(describe(record));
        }
        // The dispute id is built from these ids, so sorting keeps it the same whatever order the
        // records come in.
        std::sort(pageIDs.begin(), pageIDs.end());
        const QString swapLabel = phoneText
            ? u"Tauschen: Besitzer „"_s + *phoneText + u"“, Telefon "_s + ownerText
            : u"Als Telefonnummer übernehmen (ohne Besitzernamen)"_s;
        const QString answer = addDispute(u"swap|"_s + pageIDs.join(u'+'), ImportDispute::Kind::OwnerPhoneSwap,
                                          details,
                                          {{u"swap"_s, swapLabel},
                                           {u"keep"_s, u"Unverändert übernehmen"_s},
                                           {u"defer"_s, u"Zurückstellen"_s}},
                                          u"swap"_s, records);
        if (answer == u"swap"_s) {
            for (const int index : records) {
                Prepared &record = prepared[index];
                record.ownerName = phoneText;
                // Without a phone text the name and the key both end up empty, and
                // buildConfidentGroups then passes the record over.
                record.ownerKey = phoneText ? LegacyName::matchKey(*phoneText) : std::nullopt;
                record.phoneNumbers = LegacyPhone::numbers(ownerText);
                record.phoneKeys.clear();
                for (const QString &number : std::as_const(record.phoneNumbers))
                    record.phoneKeys.insert(LegacyPhone::matchKey(number));
                record.otherContact.reset();
                record.swapped = true;
                record.notes.append(u"Besitzer und Telefon waren in der Quelle vertauscht und wurden getauscht."_s);
            }
        } else if (answer == u"defer"_s) {
            for (const int index : records)
                prepared[index].deferReason = u"Vertauschte Besitzer-/Telefonangabe zurückgestellt."_s;
        }
    }
}

void PlanningContext::buildConfidentGroups()
{
    PlannerUnionFind sets;
    QHash<QString, int> firstWithLink;
    QList<int> candidates;
    for (qsizetype index = 0; index < prepared.size(); ++index) {
        const Prepared &record = prepared[index];
        if (record.deferReason || !record.ownerKey || record.phoneKeys.isEmpty())
            continue;
        candidates.append(int(index));
        sets.add(int(index));
    }
    // Links chain. With one owner key, let A have phones 1 and 2, B phones 2 and 3, and C phone 3:
    // B meets A through 2 and registers 3, C meets B through 3, and all three form one set
    // although A and C share no number.
    for (const int candidate : std::as_const(candidates)) {
        for (const QString &phoneKey : ownersSorted(prepared[candidate].phoneKeys)) {
            const QString link = *prepared[candidate].ownerKey + u'|' + phoneKey;
            const auto earlier = firstWithLink.constFind(link);
            if (earlier != firstWithLink.cend())
                sets.join(candidate, *earlier);
            else
                firstWithLink.insert(link, candidate);
        }
    }


    // Known clients by key, each list in ascending order of id text.
    QList<QUuid> clientsByIDText = knownClients.keys();
    std::sort(clientsByIDText.begin(), clientsByIDText.end(), uuidTextLess);
    QHash<QString, QList<QUuid>> clientsByNameKey;
    for (const QUuid &id : std::as_const(clientsByIDText)) {
        for (const QString &key : knownClients[id].nameKeys)
            clientsByNameKey[key].append(id);
    }

    QHash<QUuid, std::shared_ptr<OwnerGroup>> anchoredGroups;
    // Candidates ascend, so the sets come ordered by their smallest record.
    for (const QList<int> &set : sets.sets(candidates)) {
        const QList<int> members = inDateAndPageOrder(set);
        QSet<QString> memberPhoneKeys;
        QSet<QString> memberNameKeys;
        for (const int member : members) {
            memberNameKeys.insert(*prepared[member].ownerKey);
            memberPhoneKeys.unite(prepared[member].phoneKeys);
        }
        QSet<QUuid> byName;
        for (const QString &key : std::as_const(memberNameKeys)) {
            for (const QUuid &id : clientsByNameKey.value(key))
                byName.insert(id);
        }
        QList<QUuid> matches;
        // Walking the sorted list instead of `byName` gives the matches a fixed order. A shared
        // name alone is not enough; the client must also share a phone key with the set.
        for (const QUuid &id : std::as_const(clientsByIDText)) {
            if (byName.contains(id) && knownClients[id].phoneKeys.intersects(memberPhoneKeys))
                matches.append(id);
        }

        if (matches.size() == 1) {
            const QUuid clientID = matches.first();
            // A second set meeting the same client joins its group: one client, one planned client.
            if (const auto existing = anchoredGroups.value(clientID)) {
                // `groups` holds the same shared object, so the change shows there too. The joined
                // list is sorted again because the two sets may interleave in date.
                existing->members = inDateAndPageOrder(existing->members + members);
                continue;
            }
            auto group = std::make_shared<OwnerGroup>(OwnerGroup{
                u"client:"_s + uuidUpperText(clientID), clientID, members, std::nullopt});
            anchoredGroups.insert(clientID, group);
            groups.append(group);
        } else {
            // No match and several matches both end here: an ambiguous set is not tied to any
            // client and is named after its first record in date and page order.
            groups.append(std::make_shared<OwnerGroup>(OwnerGroup{
                u"page:"_s + prepared[members.first()].record.pageID, std::nullopt, members, std::nullopt}));
        }
    }

    // Known clients that no set was tied to still get a group, with no members, after the groups
    // made from records.
    for (const QUuid &id : std::as_const(clientsByIDText)) {
        if (anchoredGroups.contains(id))
            continue;
        groups.append(std::make_shared<OwnerGroup>(
            OwnerGroup{u"client:"_s + uuidUpperText(id), id, {}, std::nullopt}));
    }
}
