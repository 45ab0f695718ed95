// The statistics figures on an in-memory snapshot the size of a busy salon: 5,000 clients,
// 8,000 pets, 100,000 visits over about five years, 30 tag groups on about 15,000 cards.
// Targets:
//   compute, whole time with 30 groups < 50 ms;  compute, this month < 20 ms;
//   placing 100,000 visits in their bars < 5 ms;  CardSummary::summary of 500 visits < 0.2 ms.

#include "domain/dataset/CRMDataset.h"
#include "domain/statistics/CardSummary.h"
#include "domain/statistics/StatisticsEngine.h"
#include "domain/tags/TagAssignmentIdentity.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Builds one synthetic salon in memory and times the statistics engine and the card summary
// against it. The snapshot grows in dependency order: pets take their owner from the clients,
// visits take pet and client from the pets, and tag assignments point at all three. It is built on
// first use and shared through a function-local static, and the benchmarks fetch it before their
// timed loops, so the build is not measured. A fixed seed and a fixed current day keep the data
// mix the same from run to run.
const CalendarDate benchToday = *CalendarDate::fromYearMonthDay(2025, 6, 15);
constexpr qint64 benchDays = 5 * 365;

// 0x4000 sets the version digit to 4 and 0x80 the variant bits, which leaves a well-formed random
// UUID. The order in which the ten draws fill the arguments is up to the compiler, but their
// number is fixed, so the values drawn afterwards do not depend on it.
QUuid benchID(std::mt19937_64 &random)
{
    return QUuid(uint(random()), ushort(random()), ushort(0x4000 | (random() & 0x0FFF)), 0x80, uchar(random()),
                 uchar(random()), uchar(random()), uchar(random()), uchar(random()), uchar(random()),
                 uchar(random()));
}

// Returns a reference into the list, so the list must outlive its use, and it must not be empty,
// because the index is a remainder by its size. Repeating an item in the list raises its chance.
template <typename T>
const T &benchPick(std::mt19937_64 &random, const QList<T> &items)
{
    return items[qsizetype(random() % quint64(items.size()))];
}

/** Percent chance, 0 to 100. */
bool benchChance(std::mt19937_64 &random, int percent)
{
    return int(random() % 100) < percent;
}

CRMDataset buildSnapshot()
{
    std::mt19937_64 random(20250615);
    const QStringList names{u"Anna Berger"_s, u"Bernd Vogel"_s, u"Clara Öztürk"_s, u"dieter Zahn"_s,
                            u"Eva Lindner"_s,  u"Fritz Maier"_s, u"Greta Schulz"_s, u"  "_s};
    const QStringList petNames{u"Bello"_s, u"Mimi"_s, u"Rex"_s, u"Luna"_s, u"Paul"_s, u"Kira"_s};
    // Two entries differ only in a doubled space and one ends in a line break, so the data holds
    // service texts with uneven whitespace.
    const QStringList services{u"Baden und Schneiden"_s, u"Baden  und Schneiden"_s, u"Scheren"_s,
                               u"Krallen schneiden"_s,   u"Trimmen\n"_s,          u"Komplettpflege"_s,
                               u"Entfilzen"_s,           u"Waschen, Föhnen"_s};
    const QList<PetSpecies> species{PetSpeciesValue::Dog, PetSpeciesValue::Dog, PetSpeciesValue::Dog,
                                    PetSpeciesValue::Cat, PetSpeciesValue::Cat, PetSpeciesValue::Unknown,
                                    PetSpecies::fromRawValue(u"rabbit"_s)};
    const QList<std::optional<PaymentMethod>> payments{
        PaymentMethod(PaymentMethodValue::Cash), PaymentMethod(PaymentMethodValue::Card),
        PaymentMethod(PaymentMethodValue::Paypal), std::nullopt};
    const QList<VisitStatus> statuses{VisitStatusValue::Completed, VisitStatusValue::Completed,
                                      VisitStatusValue::Completed, VisitStatusValue::Completed,
                                      VisitStatusValue::Completed, VisitStatusValue::Completed,
                                      VisitStatusValue::Cancelled,  VisitStatusValue::NoShow,
                                      VisitStatusValue::NeedsReview};

    QList<DatasetClient> clients;
    for (int index = 0; index < 5000; ++index) {
        DatasetClient client;
        client.id = benchID(random);
        client.displayName = benchPick(random, names) + u' ' + QString::number(index);
        clients.append(client);
    }
    QList<DatasetPet> pets;
    for (int index = 0; index < 8000; ++index) {
        DatasetPet pet;
        pet.id = benchID(random);
        // The first 5,000 pets go to the client with the same index, which gives each client at
        // least one; the other 3,000 land at random. The reference matters: the pet's id is
        // appended to the client inside the list.
        DatasetClient &owner = clients[index < 5000 ? index : qsizetype(random() % 5000)];
        pet.clientID = owner.id;
        pet.name = benchPick(random, petNames);
        pet.species = benchPick(random, species);
        owner.petIDs.append(pet.id);
        pets.append(pet);
    }
    const qint64 firstDay = benchToday.dayNumber() - benchDays;
    QList<DatasetVisit> visits;
    for (int index = 0; index < 100000; ++index) {
        const DatasetPet &pet = pets[qsizetype(random() % 8000)];
        DatasetVisit visit;
        visit.id = benchID(random);
        visit.petID = pet.id;
        visit.clientID = pet.clientID;
        // About one visit in a hundred keeps no date. The others get an offset of 0 to 1,825 days;
        // the added 1 in the divisor lets the last day be benchToday itself, and no visit lies
        // after it.
        if (!benchChance(random, 1))
            visit.date = CalendarDate::fromDayNumber(firstDay + qint64(random() % (benchDays + 1)));
        visit.status = benchChance(random, 1) ? VisitStatus::fromRawValue(u"archived"_s) : benchPick(random, statuses);
        // Amounts run from 2,000 to 11,999 cents, and about 5 percent stay unset; a tip below can
        // be absent or an explicit 0.
        if (!benchChance(random, 5))
            visit.amountCents = 2000 + qint64(random() % 10000);
        if (benchChance(random, 50))
            visit.tipCents = qint64(random() % 1000);
        visit.paymentMethod = benchPick(random, payments);
        if (benchChance(random, 80))
            visit.durationMinutes = 30 + qint64(random() % 120);
        if (!benchChance(random, 10))
            visit.serviceText = benchPick(random, services);
        visits.append(visit);
    }

    QHash<QUuid, TagDefinitionRecord> definitions;
    QList<QUuid> groups;
    for (int index = 0; index < 30; ++index) {
        TagDefinitionRecord group;
        group.id = benchID(random);
        group.kind = TagKindValue::Group;
        group.name = u"Gruppe "_s + QString::number(index);
        group.scopeRaw = {u"client"_s, u"pet"_s, u"visit"_s};
        group.sortIndex = index;
        // Groups 9, 19 and 29 are archived, yet they stay in the pool that assignments draw from.
        group.isArchived = index % 10 == 9;
        definitions.insert(group.id, group);
        groups.append(group.id);
    }
    QList<TagAssignmentRecord> assignments;
    // Gives an owner one or two assignments. Both draws may pick the same group, and then two
    // records carry the same definition and owner.
    const auto assign = [&](const SectionOwner &owner) {
        for (int count = 1 + int(random() % 2); count > 0; --count) {
            TagAssignmentRecord assignment;
            assignment.definitionID = benchPick(random, groups);
            assignment.owner = owner;
            assignment.id = TagAssignmentIdentity::id(assignment.definitionID, owner);
            assignments.append(assignment);
        }
    };
    for (int index = 0; index < 3000; ++index)
        assign(SectionOwner::client(clients[index].id));
    for (int index = 0; index < 5000; ++index)
        assign(SectionOwner::pet(pets[index].id));
    // The step of 14 spreads the tags over the list; the last index is 6,999 * 14 = 97,986, still
    // inside the 100,000 visits.
    for (int index = 0; index < 7000; ++index)
        assign(SectionOwner::visit(visits[index * 14].id));

    return CRMDataset(clients, pets, visits, TagIndex(definitions, assignments));
}

const CRMDataset &benchSnapshot()
{
    static const CRMDataset data = buildSnapshot();
    return data;
}

// Keeps the result outside the loop, so the counters can report the last one. Assigning it also
// releases the previous result within the timed part.
void computeFor(benchmark::State &state, PeriodPreset preset)
{
    const CRMDataset &data = benchSnapshot();
    const StatisticsFilter filter{PeriodSelection(preset), SpeciesFilter::All};
    StatisticsResult result;
    for (auto _ : state) {
        result = StatisticsEngine::compute(data, filter, benchToday);
        benchmark::DoNotOptimize(result);
    }
    state.counters["completed"] = double(result.completed);
    state.counters["groups"] = double(result.byGroup.size());
    state.counters["buckets"] = double(result.buckets.size());
}

void BM_StatisticsComputeWholeTime(benchmark::State &state)
{
    computeFor(state, PeriodPreset::All);
}
BENCHMARK(BM_StatisticsComputeWholeTime)->Unit(benchmark::kMillisecond);

void BM_StatisticsComputeMonth(benchmark::State &state)
{
    computeFor(state, PeriodPreset::Month);
}
BENCHMARK(BM_StatisticsComputeMonth)->Unit(benchmark::kMillisecond);

void BM_StatisticsBucketPlacement(benchmark::State &state)
{
    const QList<DatasetVisit> visits = benchSnapshot().visits().toList();
    // The benchmark argument is the enumerator's number and is cast back here. The span is worked
    // out before the loop, so only the placing is timed.
    const auto granularity = BucketGranularity(state.range(0));
    const auto span = StatisticsEngine::fullSpan(visits);
    QList<StatisticsBucket> buckets;
    for (auto _ : state) {
        buckets = StatisticsEngine::buckets(visits, span, granularity, true);
        benchmark::DoNotOptimize(buckets);
    }
    state.SetLabel(enumRawValue(granularity).toStdString());
    state.counters["buckets"] = double(buckets.size());
}
BENCHMARK(BM_StatisticsBucketPlacement)
    ->Arg(int(BucketGranularity::Day))
    ->Arg(int(BucketGranularity::Week))
    ->Arg(int(BucketGranularity::Month))
    ->Unit(benchmark::kMillisecond);

void BM_CardSummaryOf500Visits(benchmark::State &state)
{
    // The 500 visits are cut from the list before the loop, so the copying is not part of the
    // measured time.
    const QList<DatasetVisit> visits = benchSnapshot().visits().toList().first(500);
    for (auto _ : state) {
        CardSummary summary = CardSummary::summary(visits);
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_CardSummaryOf500Visits)->Unit(benchmark::kMicrosecond);

} // namespace
