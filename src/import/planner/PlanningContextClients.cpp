// One planned client per owner group, with the contacts the store does not have yet.

#include "import/planner/PlanningContext.h"

#include "base/text/OrderedUnique.h"
#include "import/legacy/LegacyName.h"
#include "import/legacy/LegacyPhone.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** A group whose records needed an owner answer is not confident, whatever was answered. */
bool clientsNeededOwnerAnswer(const Prepared &record)
{
    // Keys are matched by prefix because the rest varies with the groups or page asked about, such
    // as "owners|" followed by joined group refs. An owner question whose prefix is not in this
    // list leaves its group counted as confident.
    static const QStringList ownerPrefixes{u"swap|"_s,      u"owners|"_s,    u"samename|"_s,
                                           u"nameonly|"_s,  u"phoneonly|"_s, u"noowner|"_s};
    return std::any_of(record.decisionKeys.cbegin(), record.decisionKeys.cend(), [](const QString &key) {
        return std::any_of(ownerPrefixes.cbegin(), ownerPrefixes.cend(),
                           [&](const QString &prefix) { return key.startsWith(prefix); });
    });
}

} // namespace

// Plans in the order of the groups: deferred groups pass their reason on to their members, the
// others become one client each, and the records that stay live go on to buildPets.
void PlanningContext::buildClientsAndPets()
{
    for (const auto &group : std::as_const(groups)) {
        // A member that already has a reason of its own keeps it, since that reason is the more
        // specific one.
        if (group->deferReason) {
            for (const int member : std::as_const(group->members)) {
                if (!prepared[member].deferReason)
                    prepared[member].deferReason = group->deferReason;
            }
            continue;
        }

        QList<int> live;
        for (const int member : std::as_const(group->members)) {
            if (!prepared[member].deferReason)
                live.append(member);
        }
        // A group that is empty, or whose members are all deferred, plans no client and changes no
        // summary count.
        if (live.isEmpty())
            continue;
        live = inDateAndPageOrder(live);

        // One record that needed an answer is enough to make the whole group not confident.
        if (std::none_of(live.cbegin(), live.cend(),
                         [this](int record) { return clientsNeededOwnerAnswer(prepared[record]); }))
            ++summary.confidentOwnerGroups;

        const KnownClient *known = anchoredKnownClient(*group);
        PlannedClient client;
        // Taking over the anchor's ID attaches the records to the client already there instead of
        // creating a second one.
        client.id = group->anchorClientID ? *group->anchorClientID : makeID();
        client.isExisting = known != nullptr;
        ++(known ? summary.reusedClients : summary.newClients);

        QStringList ownerNames;
        for (const int record : std::as_const(live)) {
            // "Albrecht, Hans," and "Albrecht, Hans" are one spelling, shown without the comma.
            const QString name = LegacyName::displayForm(prepared[record].ownerName.value_or(QString()));
            if (!name.isEmpty())
                ownerNames.append(name);
        }
        // The fallback takes the last known name because loadKnownState adds the stored display
        // name after the names from earlier imports.
        if (const auto name = mostCommon(ownerNames))
            client.displayName = *name;
        else if (known && !known->names.isEmpty())
            client.displayName = known->names.last();
        else
            client.displayName = u"Besitzer unbekannt"_s;

        // An existing client keeps its other contacts as the user wrote them; only numbers are added.
        QSet<QString> phoneKeys = known ? known->phoneKeys : QSet<QString>();
        QSet<QString> otherContacts;
        for (const int index : std::as_const(live)) {
            const Prepared &record = prepared[index];
            for (const QString &number : record.phoneNumbers) {
                const QString key = LegacyPhone::matchKey(number);
                // The set starts with the known client's keys and grows with each addition, so a
                // number found in three records gives one contact, in the spelling met first.
                if (phoneKeys.contains(key))
                    continue;
                phoneKeys.insert(key);
                client.newContacts.append(PlannedContact{makeID(), ContactKindValue::Phone, number});
            }
            // Other contacts have no match key and are compared by exact text, so two spellings
            // give two contacts.
            if (record.otherContact && !record.swapped && !otherContacts.contains(*record.otherContact)) {
                otherContacts.insert(*record.otherContact);
                if (!known)
                    client.newContacts.append(PlannedContact{makeID(), ContactKindValue::Other, *record.otherContact});
            }
        }
        summary.newContacts += int(client.newContacts.size());

        client.nameVariants = orderedUnique(ownerNames);
        for (const int record : std::as_const(live))
            client.sourcePageIDs.append(prepared[record].record.pageID);
        clients.append(client);

        // The key is the record's position in prepared, not its page ID.
        for (const int record : std::as_const(live))
            assignedClient.insert(record, client.id);
        buildPets(live, client.id, group->ref);
    }
}
