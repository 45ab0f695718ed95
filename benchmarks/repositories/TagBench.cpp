// Tag reads and the organisation reset on a copy of the synthetic file store (5,000 clients,
// 8,000 pets, 100,000 visits) with 70 tag definitions, 30,000 active assignments on clients,
// pets and visits, and 50 clients in the trash. Targets: the tag index under 30 ms as the
// first read after a commit and under 0.1 ms when kept at the same revision; the organisation
// reset over all 30,000 assignments, one save, under 3 s.
// The index is kept between saves and takes in the rows they changed, so a commit that renames
// a definition costs more than one that switches a tag: every card with that tag is made again.
//   tandor_repositories_bench --benchmark_filter='Tag|Reset'

#include "StoreCopy.h"
#include "SyntheticStore.h"

#include "domain/tags/StandardColor.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "domain/tags/TagDefinitionDraft.h"
#include "domain/trash/TrashIdentity.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int tagBenchGroups = 20;
constexpr int tagBenchFlags = 40;
constexpr int tagBenchLegacyMarkers = 3; // with the seven standard colours, 70 definitions
constexpr int tagBenchClientsTagged = 5'000; // two tags each
constexpr int tagBenchPetsTagged = 8'000;
constexpr int tagBenchVisitsTagged = 12'000;
constexpr int tagBenchClientsTrashed = 50;

const QDateTime tagBenchInstant = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());

template <typename Row>
Row *tagBenchRow(StoreContext &context, const QString &entity, const QUuid &id)
{
    auto *row = context.insert<Row>(entity);
    row->setId(id);
    row->setCreatedAt(tagBenchInstant);
    row->setUpdatedAt(tagBenchInstant);
    row->setLocalVersion(1);
    return row;
}

QList<QUuid> tagBenchDefinitions(StoreContext &context)
{
    QList<QUuid> ids;
    const auto define = [&](const QUuid &id, const QString &kind, const QString &name,
                            const QString &color, qint64 sortIndex) {
        auto *row = tagBenchRow<TagDefinitionMO>(context, TagDefinitionMO::entityName, id);
        row->setKind(kind);
        row->setName(name);
        row->setColorKey(color);
        if (kind == u"flag"_s) {
            row->setIconName(u"flag"_s);
            row->setImportance(sortIndex % 4 == 0 ? u"important"_s : u"hint"_s);
        }
        row->setScopes(u"client,pet,visit"_s);
        row->setSortIndex(sortIndex);
        ids.append(id);
    };
    for (int i = 1; i <= tagBenchGroups; ++i)
        define(QUuid::createUuid(), u"group"_s, u"Gruppe "_s + QString::number(i), u"blue"_s, i);
    for (int i = 1; i <= tagBenchFlags; ++i)
        define(QUuid::createUuid(), u"flag"_s, u"Flag "_s + QString::number(i), u"orange"_s, i);
    const QList<TagColor> palette = StandardColor::palette();
    for (qsizetype i = 0; i < palette.size(); ++i)
        define(StandardColor::definitionID(palette[i]), u"marker"_s, palette[i].germanLabel(),
               palette[i].rawValue(), i + 1);
    for (int i = 1; i <= tagBenchLegacyMarkers; ++i)
        define(QUuid::createUuid(), u"marker"_s, u"Alt "_s + QString::number(i), u"teal"_s, 7 + i);
    return ids;
}

/** Each card gets `perCard` distinct definitions, spread over all of them. */
void tagBenchAssign(StoreContext &context, const QList<QUuid> &definitions,
                    const QList<QUuid> &cards, int count, int perCard,
                    SectionOwner (*owner)(const QUuid &))
{
    for (int card = 0; card < count; ++card) {
        for (int k = 0; k < perCard; ++k) {
            const QUuid definitionID = definitions[(card + k * 17) % definitions.size()];
            const SectionOwner tagged = owner(cards[card]);
            auto *row = tagBenchRow<TagAssignmentMO>(
                context, TagAssignmentMO::entityName,
                TagAssignmentIdentity::id(definitionID, tagged));
            row->setDefinitionID(definitionID);
            row->setOwner(tagged);
            row->setIsActive(true);
        }
        if (card % 1'000 == 999)
            context.save();
    }
    context.save();
}

/** The synthetic store copied once and tagged; the benchmarks work on copies of it. */
class TagBenchTemplate
{
public:
    static const TagBenchTemplate &shared()
    {
        static const TagBenchTemplate tagged;
        return tagged;
    }

    /** A fresh copy, opened with its repository. */
    std::unique_ptr<StoreCopy::Opened> open() const { return StoreCopy::open(m_store); }

    const SyntheticStore &store() const { return m_store; }

private:
    TagBenchTemplate() : m_store(StoreCopy::copy(SyntheticStore::shared(), m_dir))
    {
        const std::unique_ptr<PersistenceController> persistence = m_store.open();
        StoreContext &context = persistence->context();
        const QList<QUuid> definitions = tagBenchDefinitions(context);
        tagBenchAssign(context, definitions, m_store.clientIDs, tagBenchClientsTagged, 2,
                       &SectionOwner::client);
        tagBenchAssign(context, definitions, m_store.petIDs, tagBenchPetsTagged, 1,
                       &SectionOwner::pet);
        tagBenchAssign(context, definitions, m_store.visitIDs, tagBenchVisitsTagged, 1,
                       &SectionOwner::visit);
        for (int i = 0; i < tagBenchClientsTrashed; ++i) {
            const QUuid clientID = m_store.clientIDs[i * 97];
            auto *entry = tagBenchRow<TrashEntryMO>(
                context, TrashEntryMO::entityName,
                TrashIdentity::entryID(TrashRootType::Client, clientID));
            entry->setRoot(TrashRootType::Client);
            entry->setRootID(clientID);
            entry->setTrashState(TrashState::Trashed);
            entry->setDeletedAt(tagBenchInstant);
        }
        context.save();
        persistence->close();
    }

    QTemporaryDir m_dir;
    SyntheticStore m_store;
};

void tagBenchCount(benchmark::State &state, const TagIndex &index)
{
    qsizetype assignments = 0;
    for (const auto &[owner, tags] : index.allOwners())
        assignments += tags.size();
    state.counters["definitions"] = double(index.definitions().size());
    state.counters["assignments"] = double(assignments);
}

/** The first read after each commit; `commit(repository)` makes one that saves, outside the timing. */
template <typename Commit>
void tagBenchIndexAfter(benchmark::State &state, const StoreCopy::Opened &opened,
                        Commit commit)
{
    TagIndex index = opened.repository->tagIndex();
    for (auto _ : state) {
        state.PauseTiming();
        commit(*opened.repository);
        state.ResumeTiming();

        index = opened.repository->tagIndex();
    }
    tagBenchCount(state, index);
}

// A flag switched on or off on a client, alternately.
void BM_TagIndexAfterCommit(benchmark::State &state)
{
    const TagBenchTemplate &tagged = TagBenchTemplate::shared();
    const auto opened = tagged.open();
    const QUuid flag = opened->repository->tagDefinitions(false, false)[tagBenchGroups].id;
    const SectionOwner card =
        SectionOwner::client(tagged.store().clientIDs[tagBenchClientsTagged - 1]);
    bool on = !opened->repository->tagIndex().definitionIDs(card).contains(flag);
    tagBenchIndexAfter(state, *opened, [&](CRMRepository &repository) {
        repository.setTag(flag, card, on);
        on = !on;
    });
}
BENCHMARK(BM_TagIndexAfterCommit)->Unit(benchmark::kMillisecond);

// A flag renamed: every card with that flag is made again.
void BM_TagIndexAfterDefinitionCommit(benchmark::State &state)
{
    const auto opened = TagBenchTemplate::shared().open();
    const TagDefinitionRecord flag = opened->repository->tagDefinitions(false, false)[tagBenchGroups];
    TagDefinitionDraft baseline(flag);
    qint64 round = 0;
    tagBenchIndexAfter(state, *opened, [&](CRMRepository &repository) {
        TagDefinitionDraft draft = baseline;
        draft.name = u"Flag Runde "_s + QString::number(++round);
        if (repository.updateTagDefinition(flag.id, draft, baseline) != SaveOutcome::Saved)
            throw std::logic_error("the rename saved nothing");
        baseline = draft;
    });
}
BENCHMARK(BM_TagIndexAfterDefinitionCommit)->Unit(benchmark::kMillisecond);

// Every further read at the same revision.
void BM_TagIndexKept(benchmark::State &state)
{
    const auto opened = TagBenchTemplate::shared().open();
    TagIndex index = opened->repository->tagIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(index = opened->repository->tagIndex());
    tagBenchCount(state, index);
}
BENCHMARK(BM_TagIndexKept)->Unit(benchmark::kMicrosecond);

// The whole reset on a fresh copy each round: preview, one commit, one save.
void BM_OrganisationReset(benchmark::State &state)
{
    OrganisationResetPreview done;
    for (auto _ : state) {
        state.PauseTiming();
        auto opened = TagBenchTemplate::shared().open();
        state.ResumeTiming();

        done = opened->repository->resetOrganisation({StoreEnvironment::Test, std::nullopt});

        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
    state.counters["deactivated"] = double(done.activeAssignments);
    state.counters["deleted"] = double(done.groups + done.flags + done.legacyColors);
}
BENCHMARK(BM_OrganisationReset)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
