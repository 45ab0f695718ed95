/*
 * Builds import plans in memory for the tests and screenshots of the import page. addClient and
 * addPet append to a plan and return the new id, which links the pieces; small and many are
 * composed from them, and manyDisputes starts from small and replaces its disputes. The summary
 * counters are not derived from the lists but written by hand in the builders, so a changed list
 * needs its counters changed too.
 */
#include "ImportPlanFixtures.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Ids that read the same in every run, so screenshots and failures repeat.
QUuid importPlanFixtureID(int number)
{
    // The number fills the last 12 digits in base 10 with leading zeros: 7 ends in 000000000007.
    return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(number, 12, 10, QChar(u'0')));
}

} // namespace

QUuid ImportPlanFixtures::addClient(ImportPlan &plan, const QString &name, bool existing)
{
    PlannedClient client;
    // The number is one more than all clients, pets and visits so far, so the ids stay distinct
    // while a plan only grows. In small, Anna gets 1, Bello 2 and, after his two visits, Bernd 5.
    // Removing an entry before adding another could repeat an id.
    client.id = importPlanFixtureID(int(plan.clients.size() + plan.pets.size() + plan.visits.size()) + 1);
    client.isExisting = existing;
    client.displayName = name;
    client.nameVariants = {name};
    plan.clients.append(client);
    return client.id;
}

QUuid ImportPlanFixtures::addPet(ImportPlan &plan, const QUuid &clientID,
                                 const std::optional<QString> &name, int visits,
                                 const std::optional<QString> &breed)
{
    PlannedPet pet;
    pet.id = importPlanFixtureID(int(plan.clients.size() + plan.pets.size() + plan.visits.size()) + 1);
    pet.clientID = clientID;
    pet.name = name;
    pet.breed = breed;
    plan.pets.append(pet);
    for (int visit = 0; visit < visits; ++visit) {
        PlannedVisit planned;
        // Visit ids are random, unlike those of clients and pets, so a test can't name them in
        // advance.
        planned.id = QUuid::createUuid();
        planned.petID = pet.id;
        planned.sourceKey = u"notion:S1:"_s + pet.id.toString(QUuid::WithoutBraces);
        plan.visits.append(planned);
    }
    return pet.id;
}

ImportDispute ImportPlanFixtures::dispute(const QString &id, const QString &chosen)
{
    ImportDispute dispute;
    dispute.id = id;
    dispute.kind = ImportDispute::Kind::OwnerMerge;
    dispute.details = {u"Anna Meier · 0171 5550123"_s, u"Anna Meyer · 0171 5550123"_s};
    dispute.options = {{u"defer"_s, u"Zurückstellen"_s},
                       {u"merge"_s, u"Zusammenführen"_s},
                       {u"keep"_s, u"Getrennt lassen"_s}};
    dispute.suggested = u"merge"_s;
    // Not checked against the options: an id that matches none gives a dispute whose choice is not
    // on offer.
    dispute.chosen = chosen;
    return dispute;
}

ImportPlan ImportPlanFixtures::manyDisputes(int count)
{
    static const QList<ImportDispute::Kind> kinds{ImportDispute::Kind::OwnerMerge,
                                                  ImportDispute::Kind::PetMerge,
                                                  ImportDispute::Kind::Amount,
                                                  ImportDispute::Kind::Status};
    ImportPlan plan = small();
    plan.disputes.clear();
    for (int index = 0; index < count; ++index) {
        // Starting at 100'000 gives numbers of equal length, so that sorting the ids as text also
        // sorts them by number; as plain text, 10 would come before 9.
        ImportDispute made = dispute(ImportDispute::rawValue(kinds[index % kinds.size()]) + u'|'
                                     + QString::number(100'000 + index));
        // dispute() returns an OwnerMerge, so the kind is set here to match the prefix of the id.
        made.kind = kinds[index % kinds.size()];
        plan.disputes.append(made);
    }
    std::stable_sort(plan.disputes.begin(), plan.disputes.end(),
                     [](const ImportDispute &a, const ImportDispute &b) {
                         return a.kind != b.kind ? int(a.kind) < int(b.kind) : a.id < b.id;
                     });
    plan.summary.disputes = count;
    return plan;
}

ImportPlan ImportPlanFixtures::small()
{
    ImportPlan plan;
    plan.source = {u"Export-2024.zip"_s, u"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"_s,
                   2'345'678};
    const QUuid anna = addClient(plan, u"Anna Meier"_s);
    // last() is Anna only until the next addClient, so her variants and contacts are set before
    // Bernd is added.
    plan.clients.last().nameVariants = {u"Anna Meier"_s, u"Meyer, Anna"_s};
    plan.clients.last().newContacts = {{QUuid::createUuid(), ContactKindValue::Phone, u"0171 5550123"_s}};
    addPet(plan, anna, u"Bello"_s, 2, u"Pudel"_s);
    addClient(plan, u"Bernd Alt"_s, true);
    plan.disputes = {dispute(u"ownerMerge|anna"_s)};
    plan.summary.recordsInSource = 3;
    plan.summary.toImport = 2;
    plan.summary.toDefer = 1;
    plan.summary.newClients = 1;
    plan.summary.reusedClients = 1;
    plan.summary.newPets = 1;
    plan.summary.newVisits = 2;
    return plan;
}

ImportPlan ImportPlanFixtures::many(int clients)
{
    ImportPlan plan;
    static const QStringList names{u"Meier"_s, u"Schulz"_s, u"Özdemir"_s, u"Becker"_s, u"Wagner"_s};
    static const QStringList pets{u"Bello"_s, u"Luna"_s, u"Minka"_s, u"Rex"_s, u"Nala"_s, u"Paul"_s};
    for (int index = 0; index < clients; ++index) {
        const QUuid client = addClient(plan, names[index % names.size()] + u' ' + QString::number(index));
        // The pet names repeat after 582 clients, the least common multiple of 6 and 97. The
        // client names end in the index and stay unique.
        addPet(plan, client, pets[index % pets.size()] + QString::number(index % 97), 1, u"Pudel"_s);
    }
    plan.summary.newClients = clients;
    plan.summary.newPets = clients;
    plan.summary.newVisits = clients;
    return plan;
}
