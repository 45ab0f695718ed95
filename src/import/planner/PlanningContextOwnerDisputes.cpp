// Owner groups that may be one owner: groups sharing a phone number, and groups sharing a name.

#include "import/planner/PlanningContext.h"

#include "base/text/OrderedUnique.h"
#include "import/legacy/LegacyName.h"
#include "import/legacy/LegacyPhone.h"
#include "import/planner/PlannerUnionFind.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The steps below compare answers with these IDs as plain text, so an ID changed here must change
// there as well. The labels are only for display.
const ImportDispute::Option ownerDisputesMerge{u"merge"_s, u"Zusammenführen"_s};
const ImportDispute::Option ownerDisputesSeparate{u"separate"_s, u"Getrennt lassen"_s};
const ImportDispute::Option ownerDisputesDefer{u"defer"_s, u"Zurückstellen"_s};

} // namespace

// Sharing a number links groups transitively: if groups 0 and 1 share one number and groups 1 and
// 2 another, all three form one cluster and one question, although 0 and 2 have no number in
// common.
void PlanningContext::resolvePhoneClusters()
{
    PlannerUnionFind clusters;
    QHash<QString, int> firstWithPhone;
    QList<int> positions;
    for (int position = 0; position < int(groups.size()); ++position) {
        positions.append(position);
        clusters.add(position);
        // The first group registering a key is the earliest whatever the key order, so the
        // clusters do not depend on it.
        for (const QString &key : phoneKeys(*groups[position])) {
            const auto earlier = firstWithPhone.constFind(key);
            if (earlier != firstWithPhone.cend())
                clusters.join(position, *earlier);
            else
                firstWithPhone.insert(key, position);
        }
    }

    // Clusters hold positions in groups, so merged groups are only marked during the loop.
    // Removing one at once would shift every position after it.
    QSet<int> mergedAway;
    for (const QList<int> &cluster : clusters.sets(positions)) {
        // A single group has no partner to merge with, and a cluster in which no group has records
        // involves nothing from this import.
        if (cluster.size() < 2 || !anyGroupHasMembers(cluster))
            continue;
        const qsizetype anchors = anchoredGroupCount(cluster);
        // Two anchors stand for two stored clients, and a merged group can carry only one of them,
        // so merging is offered with at most one anchor.
        const bool offerMerge = anchors < 2;
        QList<ImportDispute::Option> options;
        if (offerMerge)
            options.append(ownerDisputesMerge);
        options.append({ownerDisputesSeparate, ownerDisputesDefer});
        // Merging is suggested only if every pair of groups has a similar owner name. One pair
        // that differs turns the suggestion to separate.
        const QString suggested = offerMerge && !ownerNamesDiffer(cluster) ? u"merge"_s : u"separate"_s;

        const QString answer = addGroupsDispute(groupsDisputeID(u"owners|"_s, cluster),
                                                ImportDispute::Kind::OwnerMerge, cluster, options, suggested);
        if (answer == u"merge"_s) {
            OwnerGroup &target = mergeGroups(cluster, mergedAway);
            // Merging appends the members group by group, so their dates are mixed until they are
            // sorted again.
            target.members = inDateOrder(target.members);
        } else if (answer == u"defer"_s) {
            // A group with a reason is passed over by resolveSameNameGroups, and
            // buildClientsAndPets hands the reason to its members.
            for (const int position : cluster)
                groups[position]->deferReason = u"Zusammenführung bei gleicher Telefonnummer zurückgestellt."_s;
        }
    }
    removeGroups(mergedAway);
}

// Asks about groups that share a name key, one name at a time. A group can be listed under several
// names, so the answer for one name affects which groups are still open for the next.
void PlanningContext::resolveSameNameGroups()
{
    QHash<QString, QList<int>> groupsByName; // positions ascend, one entry per group and key
    for (int position = 0; position < int(groups.size()); ++position) {
        if (groups[position]->deferReason)
            continue;
        for (const QString &key : nameKeys(*groups[position]))
            groupsByName[key].append(position);
    }
    // The hash gives its keys in no fixed order. Sorting them keeps the order of questions, and
    // with it the effect of earlier answers on later ones, the same from run to run.
    QStringList names = groupsByName.keys();
    std::sort(names.begin(), names.end());

    QSet<int> mergedAway;
    QSet<QString> raised;
    for (const QString &name : std::as_const(names)) {
        // Every group was undeferred when the map was built, so a defer reason now means this
        // step held it back under an earlier name; like a merged one it is settled.
        QList<int> disputed;
        for (const int position : groupsByName.value(name)) {
            if (!mergedAway.contains(position) && !groups[position]->deferReason)
                disputed.append(position);
        }
        // Earlier answers can leave a name with one open group or none, and then there is nothing
        // to ask.
        if (disputed.size() < 2 || !anyGroupHasMembers(disputed))
            continue;
        // Groups sharing several names are asked about once; the answer holds for all of them.
        const QString id = groupsDisputeID(u"samename|"_s, disputed);
        if (raised.contains(id))
            continue;
        raised.insert(id);

        const bool offerMerge = anchoredGroupCount(disputed) < 2;
        QList<ImportDispute::Option> options{ownerDisputesSeparate};
        if (offerMerge)
            options.append(ownerDisputesMerge);
        options.append(ownerDisputesDefer);
        // A shared name alone is weak evidence, so merging is suggested only if the groups also
        // share a number in its loose form.
        const QString suggested = offerMerge && shareLooseNumber(disputed) ? u"merge"_s : u"separate"_s;

        const QString answer = addGroupsDispute(id, ImportDispute::Kind::OwnerSameName, disputed, options, suggested);
        if (answer == u"merge"_s) {
            // The group that takes the others in stays open and can come up again under a later
            // name. Those merged into it do not.
            mergeGroups(disputed, mergedAway);
        } else if (answer == u"defer"_s) {
            for (const int position : disputed)
                groups[position]->deferReason = u"Gleicher Name mit verschiedenen Telefonnummern zurückgestellt."_s;
        }
    }
    removeGroups(mergedAway);
}

bool PlanningContext::anyGroupHasMembers(const QList<int> &positions) const
{
    return std::any_of(positions.cbegin(), positions.cend(),
                       [this](int position) { return !groups[position]->members.isEmpty(); });
}

qsizetype PlanningContext::anchoredGroupCount(const QList<int> &positions) const
{
    return std::count_if(positions.cbegin(), positions.cend(),
                         [this](int position) { return groups[position]->anchorClientID.has_value(); });
}

// The refs are sorted so that the ID depends on which groups are involved and not on their order:
// refs b and a give "owners|a+b" either way.
QString PlanningContext::groupsDisputeID(const QString &prefix, const QList<int> &positions) const
{
    QStringList refs;
    for (const int position : positions)
        refs.append(groups[position]->ref);
    std::sort(refs.begin(), refs.end());
    return prefix + refs.join(u'+');
}

QString PlanningContext::addGroupsDispute(const QString &id, ImportDispute::Kind kind, const QList<int> &positions,
                                          const QList<ImportDispute::Option> &options, const QString &suggested)
{
    // Each group gets one line of description, even an empty one, while the record list gathers
    // only actual members.
    QStringList details;
    QList<int> records;
    for (const int position : positions) {
        details.append(describeGroup(*groups[position]));
        records.append(groups[position]->members);
    }
    return addDispute(id, kind, details, options, suggested, records);
}

// The first anchored group takes in the others so that the link to the stored client survives;
// without an anchor the first group does. For positions 2, 5 and 7 with 5 anchored, the members of
// 2 and 7 go to 5, and 2 and 7 are marked. The list must not be empty, which both callers ensure
// by asking only about two or more groups.
OwnerGroup &PlanningContext::mergeGroups(const QList<int> &positions, QSet<int> &mergedAway)
{
    const auto anchored = std::find_if(positions.cbegin(), positions.cend(),
                                       [this](int position) { return groups[position]->anchorClientID.has_value(); });
    const int target = anchored != positions.cend() ? *anchored : positions.first();
    for (const int position : positions) {
        if (position == target)
            continue;
        groups[target]->members.append(groups[position]->members);
        mergedAway.insert(position);
    }
    return *groups[target];
}

// Keeps the order of the remaining groups but shifts their positions, so positions collected
// before this call are no longer valid.
void PlanningContext::removeGroups(const QSet<int> &positions)
{
    if (positions.isEmpty())
        return;
    QList<std::shared_ptr<OwnerGroup>> kept;
    for (int position = 0; position < int(groups.size()); ++position) {
        if (!positions.contains(position))
            kept.append(groups[position]);
    }
    groups = kept;
}

// True as soon as one pair of groups has no similar names. A group without any name is similar to
// none, so it also makes the result true.
bool PlanningContext::ownerNamesDiffer(const QList<int> &positions) const
{
    QList<QStringList> names;
    for (const int position : positions) {
        const OwnerGroup &group = *groups[position];
        QStringList groupNames;
        for (const int member : group.members) {
            if (prepared[member].ownerName)
                groupNames.append(*prepared[member].ownerName);
        }
        // An anchored group is also judged by its stored client's names, which matters when it has
        // no records of its own.
        if (const KnownClient *known = anchoredKnownClient(group))
            groupNames.append(known->names);
        names.append(orderedUnique(groupNames));
    }
    // Similarity is symmetric, so each pair is compared once.
    for (qsizetype a = 0; a < names.size(); ++a) {
        for (qsizetype b = a + 1; b < names.size(); ++b) {
            // One similar spelling on each side is enough for two groups to count as alike.
            const bool alike = std::any_of(names[a].cbegin(), names[a].cend(), [&](const QString &nameA) {
                return std::any_of(names[b].cbegin(), names[b].cend(),
                                   [&](const QString &nameB) { return LegacyName::similar(nameA, nameB); });
            });
            if (!alike)
                return true;
        }
    }
    return false;
}

// Compares numbers by their loose core, so two groups can match here although their full keys
// differ.
bool PlanningContext::shareLooseNumber(const QList<int> &positions) const
{
    // One map of number cores instead of comparing every key with every other group's keys.
    QHash<QString, int> groupOfCore;
    for (const int position : positions) {
        for (const QString &key : phoneKeys(*groups[position])) {
            const QString core = LegacyPhone::looseCore(key);
            // Numbers without a core would otherwise all meet under the empty text and link
            // unrelated groups.
            if (core.isEmpty())
                continue;
            const auto earlier = groupOfCore.constFind(core);
            // The map remembers the first group of each core. Two numbers of that same group with
            // one core are no match; it takes a second group.
            if (earlier == groupOfCore.cend())
                groupOfCore.insert(core, position);
            else if (*earlier != position)
                return true;
        }
    }
    return false;
}
