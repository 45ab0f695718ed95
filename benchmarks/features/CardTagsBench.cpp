// A card's tag parts over a store with 70 definitions (35 groups, 35 flags) where the card
// carries 10 tags and its client 4 more flags. Rebuild is what a card does after a save that
// did not touch tags: the section takes the new tags and the header is made anew. Reload adds
// the one tag index read a new revision costs. MenuFill is the tag menu reading its entries as
// it opens after a save. The budget for Rebuild and Reload is one frame, 16 ms.
#include "BenchApplication.h"

#include "features/organisation/CardHeader.h"
#include "features/organisation/tags/CardTagsSection.h"
#include "features/organisation/tags/TagMenuButton.h"
#include "features/shared/menus/LiveMenu.h"
#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "persistence/model/StoreModel.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int cardTagsBenchDefinitions = 70;
constexpr int cardTagsBenchOnCard = 10;

struct CardTagsBenchStore
{
    CardTagsBenchStore()
        : persistence(StoreModel::schema(), StoreLocation::inMemory(), StoreEnvironment::Development,
                      QDateTime::currentDateTimeUtc(), AppFlavor::Development,
                      PersistenceController::MissingStorePolicy::Create),
          repository(persistence)
    {
        const QUuid client = repository.createClient({u"Anna Berg"_s, u"Köln"_s, QString(), {}});
        PetDraft draft;
        draft.ownerID = client;
        draft.name = u"Bello"_s;
        pet = SectionOwner::pet(repository.createPet(draft));
        const SectionOwner other = SectionOwner::client(repository.createClient({u"Ben"_s, {}, {}, {}}));
        for (int index = 0; index < cardTagsBenchDefinitions; ++index) {
            const TagKind kind = index % 2 == 0 ? TagKindValue::Group : TagKindValue::Flag;
            const QString name = (index % 2 == 0 ? u"Gruppe "_s : u"Hinweis "_s) + QString::number(index);
            SectionOwner owner = other;
            if (index < cardTagsBenchOnCard)
                owner = pet;
            else if (index < cardTagsBenchOnCard + 8 && kind == TagKindValue::Flag)
                owner = SectionOwner::client(client);
            repository.quickCreateTag(kind, name, std::nullopt, std::nullopt, owner);
        }
        repository.setCardColor(TagColorValue::Green, pet);
    }

    PersistenceController persistence;
    CRMRepository repository;
    SectionOwner pet = SectionOwner::pet(QUuid());
};

CardTagsBenchStore &cardTagsBenchStore()
{
    benchApplication();
    static CardTagsBenchStore store;
    return store;
}

CardHeaderModel cardTagsBenchHeader(const CardTags &tags)
{
    return {u"Bello"_s, u"Pudel"_s, u"Rüde · 6 Jahre"_s, u"Anna Berg"_s, u"pawprint"_s, tags,
            std::nullopt};
}

// The card's column: header above the section, replaced the way a card replaces it.
struct CardTagsBenchCard
{
    explicit CardTagsBenchCard(CardTagsBenchStore &store)
        : layout(new QVBoxLayout(&host)),
          section(new CardTagsSection(store.repository, store.pet, store.repository.cardTags(store.pet),
                                      u"Bello"_s, &host))
    {
        layout->addWidget(section);
        host.resize(620, 800);
        host.show();
    }

    void rebuild(const CardTags &tags)
    {
        delete header;
        header = new CardHeader(cardTagsBenchHeader(tags), {}, &host);
        layout->insertWidget(0, header);
        section->setTags(tags);
        host.adjustSize();
        QApplication::processEvents();
    }

    QWidget host;
    QVBoxLayout *layout;
    CardTagsSection *section;
    CardHeader *header = nullptr;
};

void BM_CardTagsRebuild(benchmark::State &state)
{
    CardTagsBenchStore &store = cardTagsBenchStore();
    CardTagsBenchCard card(store);
    const CardTags tags = store.repository.cardTags(store.pet);
    CardTags other = tags;
    other.groups.removeLast();
    bool flip = false;
    for (auto _ : state) {
        // Alternate, so the section really rebuilds its rows each time.
        card.rebuild((flip = !flip) ? other : tags);
    }
    state.counters["tags"] = double(tags.groups.size() + tags.flags.size() + tags.markers.size()
                                    + tags.inheritedFlags.size());
}
BENCHMARK(BM_CardTagsRebuild)->Unit(benchmark::kMillisecond);

void BM_CardTagsReload(benchmark::State &state)
{
    CardTagsBenchStore &store = cardTagsBenchStore();
    CardTagsBenchCard card(store);
    bool green = false;
    for (auto _ : state) {
        state.PauseTiming();
        // A save elsewhere on the card moves the revision on.
        store.repository.setCardColor((green = !green) ? TagColorValue::Blue : TagColorValue::Green,
                                      store.pet);
        state.ResumeTiming();
        card.rebuild(store.repository.cardTags(store.pet));
    }
}
BENCHMARK(BM_CardTagsReload)->Unit(benchmark::kMillisecond);

void BM_CardTagsMenuFill(benchmark::State &state)
{
    CardTagsBenchStore &store = cardTagsBenchStore();
    CardTagsBenchCard card(store);
    LiveMenu *menu = card.section->menuButton()->menu();
    bool green = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Each opening follows a save, so the menu reads a new index and changes a check mark.
        store.repository.setCardColor((green = !green) ? TagColorValue::Blue : TagColorValue::Green,
                                      store.pet);
        card.section->setTags(store.repository.cardTags(store.pet));
        state.ResumeTiming();
        Q_EMIT menu->aboutToShow();
    }
}
BENCHMARK(BM_CardTagsMenuFill)->Unit(benchmark::kMillisecond);

} // namespace
