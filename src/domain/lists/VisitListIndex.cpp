#include "domain/lists/VisitListIndex.h"

#include "base/text/UuidText.h"
#include "domain/lists/ListIndexSupport.h"
#include "domain/lists/VisitGroupTitles.h"
#include "domain/statistics/StatisticsEngine.h"
#include "domain/values/DisplayText.h"
#include "domain/values/SearchNormalizer.h"

#include <QtCore/QHash>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <numeric>

using namespace ListIndexing;
using namespace Qt::StringLiterals;

namespace {

/** A pet with its owner as the visits see them: what the search, titles and columns read. */
struct VisitPetOwner
{
    int petSlot = 0;
    int clientSlot = 0;
    QString petName;
    PetSpecies species = PetSpeciesValue::Unknown;
    std::optional<QString> breed;
    QString ownerName;
    SpeciesClass speciesClass = SpeciesClass::Other;
    /** The pet's name, breed and owner's name. */
    SearchNormalizer::PreparedFields search;
};

struct VisitService
{
    /** The stored text, the empty text when there is none. */
    QString text;
    /** As ListFilter::serviceKey holds it: the statistics' service key. */
    QString normalised;
    SearchNormalizer::PreparedFields search;
};

/** One visit reduced to numbers, in newest-first order. */
struct VisitFact
{
    /** Its place in CRMDataset::visits. */
    qint32 source = 0;
    qint32 petOwner = 0;
    qint32 service = 0;
    /** Its own tags in VisitListIndex::Facts::visitTags; 0 for none. */
    qint32 tags = 0;
    qint32 day = 0;
    /** year × 12 + month − 1. */
    qint32 month = 0;
    qint32 status = 0;
    qint32 payment = 0;
    bool dated = false;
    bool amountKnown = false;
};

/** Group titles of one grouping mode, per pet and owner. */
struct VisitTitles
{
    QStringList text;
    std::vector<int> rank;
    /** Equal for titles that DisplayText::ambiguousIDs finds alike. */
    std::vector<int> alike;
};

constexpr int knownStatusCount = 4;
constexpr int knownPaymentCount = 3;

// Slot 0 of the payments: no method recorded.
qint32 visitPaymentSlot(const std::optional<PaymentMethod> &method, Interner<QString> &unrecognized)
{
    if (!method)
        return 0;
    if (const auto known = method->known())
        return 1 + qint32(*known);
    return 1 + knownPaymentCount + unrecognized.slot(method->unrecognizedText());
}

qint32 visitStatusSlot(const VisitStatus &status, Interner<QString> &unrecognized)
{
    if (const auto known = status.known())
        return qint32(*known);
    return knownStatusCount + unrecognized.slot(status.unrecognizedText());
}

} // namespace

/** What the index knows of the visits; fixed once made. */
struct VisitListIndex::Facts
{
    explicit Facts(const CRMDataset &dataset) : data(dataset), tagSlots(dataset.tags().definitions()) {}

    CRMDataset data;
    TagSlots tagSlots;
    /** Newest first. */
    std::vector<VisitFact> visits;
    std::vector<VisitPetOwner> petOwners;
    std::vector<VisitService> services;
    /** The raw texts that ListFilter::statuses and payments hold, per slot. */
    QStringList statusTexts;
    QStringList paymentTexts;
    /** The visits' own tags, one list per visit with tags after an empty list 0. */
    TagLists visitTags;
    /** The distinct pets and clients of the visits, with the flags each passes on. */
    QList<QUuid> petIDs;
    QList<QUuid> clientIDs;
    QHash<QUuid, int> petSlots;
    QHash<QUuid, int> clientSlots;
    TagLists petFlags;
    TagLists clientFlags;

    VisitRowModel row(qsizetype position) const
    {
        return ListQuery::visitRow(data.visits()[visits[std::size_t(position)].source], data);
    }
    const DatasetVisit &visit(int position) const
    {
        return data.visits()[visits[std::size_t(position)].source];
    }
};

struct VisitListIndex::State
{
    std::shared_ptr<const Facts> facts;
    std::shared_ptr<const LazyRows<VisitRowModel>> rows;

    std::mutex lazyMutex;
    std::optional<VisitTitles> petTitles;
    std::optional<VisitTitles> clientTitles;
    std::map<VisitColumn, std::vector<int>> columnRanks;
    /** Made the first time a screen looks a visit up. */
    std::optional<QHash<QUuid, int>> positions;

    const VisitTitles &titles(VisitGroupingMode mode);
    const std::vector<int> &ranks(VisitColumn column);
    bool owns(const RowList<VisitRowModel> &list) const { return list.base() == rows; }
};

const VisitTitles &VisitListIndex::State::titles(VisitGroupingMode mode)
{
    // Called with lazyMutex held.
    std::optional<VisitTitles> &kept = mode == VisitGroupingMode::Pets ? petTitles : clientTitles;
    if (kept)
        return *kept;
    VisitTitles titles;
    titles.text.reserve(qsizetype(facts->petOwners.size()));
    for (const VisitPetOwner &petOwner : facts->petOwners) {
        titles.text.append(mode == VisitGroupingMode::Pets
                               ? VisitGroupTitles::petTitle(petOwner.petName, petOwner.breed,
                                                            petOwner.species, petOwner.ownerName)
                               : DisplayText::clientName(petOwner.ownerName));
    }
    titles.rank = germanRanks(titles.text);
    Interner<QString> alike;
    titles.alike.reserve(facts->petOwners.size());
    for (const QString &title : std::as_const(titles.text))
        titles.alike.push_back(alike.slot(SearchNormalizer::normalForm(title)));
    kept = std::move(titles);
    return *kept;
}

const std::vector<int> &VisitListIndex::State::ranks(VisitColumn column)
{
    // Called with lazyMutex held.
    const auto kept = columnRanks.find(column);
    if (kept != columnRanks.end())
        return kept->second;

    // The texts of the column per slot, and each visit's slot.
    QStringList texts;
    qint32 VisitFact::*slotOf = nullptr;
    switch (column) {
    case VisitColumn::Pet:
    case VisitColumn::Owner:
        for (const VisitPetOwner &petOwner : facts->petOwners)
            texts.append(column == VisitColumn::Pet ? petOwner.petName : petOwner.ownerName);
        slotOf = &VisitFact::petOwner;
        break;
    case VisitColumn::Service:
        for (const VisitService &service : facts->services)
            texts.append(service.text);
        slotOf = &VisitFact::service;
        break;
    case VisitColumn::Status:
        for (const QString &raw : facts->statusTexts)
            texts.append(VisitStatus::fromRawValue(raw).germanLabel());
        slotOf = &VisitFact::status;
        break;
    case VisitColumn::Payment:
        for (qsizetype slot = 0; slot < facts->paymentTexts.size(); ++slot) {
            VisitRowModel payment;
            if (slot > 0)
                payment.paymentMethod = PaymentMethod::fromRawValue(facts->paymentTexts[slot]);
            texts.append(payment.paymentKey());
        }
        slotOf = &VisitFact::payment;
        break;
    case VisitColumn::Markers:
        texts.resize(facts->visitTags.count());
        for (std::size_t i = 0; i < facts->visits.size(); ++i) {
            const VisitFact &visit = facts->visits[i];
            if (visit.tags == 0)
                continue;
            VisitRowModel tagged;
            tagged.tags = facts->data.tags().byOwner().value(
                SectionOwner::visit(facts->visit(int(i)).id));
            texts[visit.tags] = tagged.markerKey();
        }
        slotOf = &VisitFact::tags;
        break;
    case VisitColumn::Date:
    case VisitColumn::Amount:
    case VisitColumn::Tip:
        break;
    }
    std::vector<int> ranks;
    if (slotOf) {
        const std::vector<int> slotRanks = germanRanks(texts, GermanOrder::Numeric);
        ranks.reserve(facts->visits.size());
        for (const VisitFact &visit : facts->visits)
            ranks.push_back(slotRanks[std::size_t(visit.*slotOf)]);
    }
    return columnRanks.emplace(column, std::move(ranks)).first->second;
}

VisitListIndex::VisitListIndex() : VisitListIndex(CRMDataset::empty()) {}

VisitListIndex::VisitListIndex(const CRMDataset &data) : m_state(std::make_shared<State>())
{
    auto facts = std::make_shared<Facts>(data);
    const QList<DatasetVisit> &visits = data.visits();
    const auto count = std::size_t(visits.size());

    for (int known = 0; known < knownStatusCount; ++known)
        facts->statusTexts.append(VisitStatus(VisitStatusValue(known)).rawValue());
    facts->paymentTexts.append(u"none"_s);
    for (int known = 0; known < knownPaymentCount; ++known)
        facts->paymentTexts.append(PaymentMethod(PaymentMethodValue(known)).rawValue());
    facts->visitTags.add(nullptr, facts->tagSlots);

    const QHash<SectionOwner, QList<AppliedTag>> &byOwner = data.tags().byOwner();
    const auto tagsOf = [&](const SectionOwner &card) {
        const auto found = byOwner.constFind(card);
        return found != byOwner.cend() ? &*found : nullptr;
    };
    const auto slotOfPet = [&](const QUuid &petID) {
        auto slot = facts->petSlots.constFind(petID);
        if (slot == facts->petSlots.cend()) {
            slot = facts->petSlots.insert(petID, int(facts->petIDs.size()));
            facts->petIDs.append(petID);
            facts->petFlags.add(tagsOf(SectionOwner::pet(petID)), facts->tagSlots, true);
        }
        return *slot;
    };
    const auto slotOfClient = [&](const QUuid &clientID) {
        auto slot = facts->clientSlots.constFind(clientID);
        if (slot == facts->clientSlots.cend()) {
            slot = facts->clientSlots.insert(clientID, int(facts->clientIDs.size()));
            facts->clientIDs.append(clientID);
            facts->clientFlags.add(tagsOf(SectionOwner::client(clientID)), facts->tagSlots, true);
        }
        return *slot;
    };

    // Each visit's facts, in the dataset's order, where a pet's visits tend to follow each other.
    QHash<std::pair<QUuid, QUuid>, int> petOwnerSlots;
    QHash<QString, int> serviceSlots;
    Interner<QString> unrecognizedStatuses;
    Interner<QString> unrecognizedPayments;
    const QString noText;
    std::vector<VisitFact> bySource(count);
    std::vector<InstantKey> created(count);
    int petOwnerSlot = -1;
    int serviceSlot = -1;
    for (std::size_t source = 0; source < count; ++source) {
        const DatasetVisit &visit = visits[qsizetype(source)];
        VisitFact &fact = bySource[source];
        fact.source = qint32(source);
        created[source] = instantKey(visit.createdAt);

        const VisitPetOwner *last =
            petOwnerSlot >= 0 ? &facts->petOwners[std::size_t(petOwnerSlot)] : nullptr;
        if (!last || facts->petIDs[last->petSlot] != visit.petID
            || facts->clientIDs[last->clientSlot] != visit.clientID) {
            const std::pair<QUuid, QUuid> pair{visit.petID, visit.clientID};
            auto found = petOwnerSlots.constFind(pair);
            if (found == petOwnerSlots.cend()) {
                VisitPetOwner petOwner;
                petOwner.petSlot = slotOfPet(visit.petID);
                petOwner.clientSlot = slotOfClient(visit.clientID);
                const auto pet = data.petsByID().constFind(visit.petID);
                if (pet != data.petsByID().cend()) {
                    petOwner.petName = pet->displayName();
                    petOwner.species = pet->species;
                    petOwner.breed = pet->breed;
                } else {
                    petOwner.petName = DisplayText::unnamed();
                }
                const auto client = data.clientsByID().constFind(visit.clientID);
                petOwner.ownerName = DisplayText::clientName(
                    client != data.clientsByID().cend() ? client->displayName : noText);
                petOwner.speciesClass = speciesClass(petOwner.species);
                // The first three search fields of ListQuery::visits.
                petOwner.search = SearchNormalizer::prepare(
                    {petOwner.petName, petOwner.breed.value_or(QString()), petOwner.ownerName});
                found = petOwnerSlots.insert(pair, int(facts->petOwners.size()));
                facts->petOwners.push_back(std::move(petOwner));
            }
            petOwnerSlot = *found;
        }
        fact.petOwner = petOwnerSlot;

        const QString &serviceText = visit.serviceText ? *visit.serviceText : noText;
        if (serviceSlot < 0 || facts->services[std::size_t(serviceSlot)].text != serviceText) {
            auto service = serviceSlots.constFind(serviceText);
            if (service == serviceSlots.cend()) {
                service = serviceSlots.insert(serviceText, int(facts->services.size()));
                // The last search field.
                facts->services.push_back({serviceText, StatisticsEngine::serviceKey(serviceText),
                                           SearchNormalizer::prepare({serviceText})});
            }
            serviceSlot = *service;
        }
        fact.service = serviceSlot;

        fact.status = visitStatusSlot(visit.status, unrecognizedStatuses);
        fact.payment = visitPaymentSlot(visit.paymentMethod, unrecognizedPayments);
        fact.dated = visit.date.has_value();
        if (visit.date) {
            fact.day = qint32(visit.date->dayNumber());
            fact.month = qint32(visit.date->year() * 12 + visit.date->month() - 1);
        }
        fact.amountKnown = visit.amountCents.has_value();
        if (const QList<AppliedTag> *own = tagsOf(SectionOwner::visit(visit.id))) {
            fact.tags = qint32(facts->visitTags.count());
            facts->visitTags.add(own, facts->tagSlots);
        }
    }
    for (const QString &raw : unrecognizedStatuses.keys())
        facts->statusTexts.append(raw);
    for (const QString &raw : unrecognizedPayments.keys())
        facts->paymentTexts.append(raw);

    // Newest first, the order of ListQuery::visitNewestFirst with ties in the dataset's order
    // as its stable sort leaves them: by day first (dated after undated in the ascending keys,
    // which are read from the back), then each day by creation time, id text and place.
    constexpr quint64 dayOffset = quint64(1) << 24; // above minus the day number of 1 January 1
    std::vector<quint64> dayKeys;
    dayKeys.reserve(count);
    for (const VisitFact &fact : bySource) {
        const quint64 day = fact.dated ? (quint64(1) << 25) | quint64(qint64(fact.day) + qint64(dayOffset)) : 0;
        dayKeys.push_back(day << 32 | quint64(fact.source));
    }
    sortAscending(dayKeys);
    std::vector<qint32> order;
    order.reserve(count);
    for (std::size_t end = count; end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && dayKeys[begin - 1] >> 32 == dayKeys[end - 1] >> 32)
            --begin;
        const std::size_t first = order.size();
        for (std::size_t i = begin; i < end; ++i)
            order.push_back(qint32(dayKeys[i] & 0xFFFFFFFF));
        std::sort(order.begin() + qsizetype(first), order.end(), [&](qint32 a, qint32 b) {
            const InstantKey &x = created[std::size_t(a)];
            const InstantKey &y = created[std::size_t(b)];
            if (x != y)
                return y < x;
            const QUuid &idA = visits[a].id;
            const QUuid &idB = visits[b].id;
            if (idA != idB)
                return uuidTextLess(idA, idB);
            return a < b;
        });
        end = begin;
    }
    facts->visits.reserve(count);
    for (const qint32 source : order)
        facts->visits.push_back(bySource[std::size_t(source)]);

    const std::shared_ptr<const Facts> shared = std::move(facts);
    m_state->facts = shared;
    m_state->rows = std::make_shared<const LazyRows<VisitRowModel>>(
        qsizetype(count), [shared](qsizetype position) { return shared->row(position); });
}

RowList<VisitRowModel> VisitListIndex::allRows() const
{
    QList<int> positions(m_state->rows->size());
    std::iota(positions.begin(), positions.end(), 0);
    return {m_state->rows, std::move(positions)};
}

std::optional<int> VisitListIndex::positionOf(const QUuid &visitID) const
{
    State &state = *m_state;
    const std::lock_guard lock(state.lazyMutex);
    if (!state.positions) {
        const Facts &facts = *state.facts;
        QHash<QUuid, int> positions;
        positions.reserve(qsizetype(facts.visits.size()));
        // From the back, so that of two visits with one id the first row wins.
        for (std::size_t position = facts.visits.size(); position-- > 0;)
            positions.insert(facts.visit(int(position)).id, int(position));
        state.positions = std::move(positions);
    }
    const auto found = state.positions->constFind(visitID);
    if (found == state.positions->cend())
        return std::nullopt;
    return *found;
}

ListResult<VisitRowModel> VisitListIndex::query(const ListFilter &filter, CalendarDate today) const
{
    const State &state = *m_state;
    const Facts &facts = *state.facts;
    const std::optional<DaySpan> span =
        filter.undatedOnly ? std::nullopt : DaySpan::of(filter.period.range(today));
    const TagSelection tags(filter.tags, facts.tagSlots);

    // What the filter asks of each distinct value, asked once here rather than per visit.
    std::array<bool, speciesClassCount> speciesPass{};
    for (int species = 0; species < speciesClassCount; ++species)
        speciesPass[std::size_t(species)] = speciesClassMatches(filter.species, SpeciesClass(species));
    const auto slotPasses = [](const QStringList &texts, const QSet<QString> &wanted) {
        std::vector<char> passes(std::size_t(texts.size()), 1);
        if (!wanted.isEmpty()) {
            for (qsizetype slot = 0; slot < texts.size(); ++slot)
                passes[std::size_t(slot)] = wanted.contains(texts[slot]);
        }
        return passes;
    };
    const std::vector<char> statusPass = slotPasses(facts.statusTexts, filter.statuses);
    const std::vector<char> paymentPass = slotPasses(facts.paymentTexts, filter.payments);
    std::vector<char> servicePass(facts.services.size(), 1);
    if (filter.serviceKey) {
        for (std::size_t slot = 0; slot < facts.services.size(); ++slot)
            servicePass[slot] = facts.services[slot].normalised == *filter.serviceKey;
    }
    // A client or pet that no visit has selects nothing.
    const int noSlot = -1;
    const int wantedClient = filter.clientID ? facts.clientSlots.value(*filter.clientID, noSlot) : noSlot;
    const int wantedPet = filter.petID ? facts.petSlots.value(*filter.petID, noSlot) : noSlot;
    if ((filter.clientID && wantedClient == noSlot) || (filter.petID && wantedPet == noSlot))
        return {RowList<VisitRowModel>(state.rows, {}), 0};

    const WordMasks words(SearchNormalizer::queryWords(filter.query));
    const auto chunks = std::size_t(words.chunks());
    std::vector<quint64> petOwnerMasks;
    std::vector<quint64> serviceMasks;
    if (!words.isEmpty()) {
        petOwnerMasks.resize(facts.petOwners.size() * chunks);
        for (std::size_t slot = 0; slot < facts.petOwners.size(); ++slot)
            words.mask(facts.petOwners[slot].search, &petOwnerMasks[slot * chunks]);
        serviceMasks.resize(facts.services.size() * chunks);
        for (std::size_t slot = 0; slot < facts.services.size(); ++slot)
            words.mask(facts.services[slot].search, &serviceMasks[slot * chunks]);
    }
    const auto tagsMatch = [&](const VisitFact &visit, const VisitPetOwner &petOwner) {
        const std::span<const int> own = facts.visitTags.of(visit.tags);
        if (!filter.includeInheritedFlags)
            return tags.matches(own, {});
        return tags.matches(own, {facts.petFlags.of(petOwner.petSlot),
                                  facts.clientFlags.of(petOwner.clientSlot)});
    };

    // The conditions of ListQuery::visits in its order; only the period counts, and last.
    QList<int> passed;
    int undatedCount = 0;
    const std::size_t count = facts.visits.size();
    for (std::size_t i = 0; i < count; ++i) {
        const VisitFact &visit = facts.visits[i];
        const VisitPetOwner &petOwner = facts.petOwners[std::size_t(visit.petOwner)];
        if (!speciesPass[std::size_t(petOwner.speciesClass)])
            continue;
        if (filter.clientID && petOwner.clientSlot != wantedClient)
            continue;
        if (filter.petID && petOwner.petSlot != wantedPet)
            continue;
        if (!statusPass[std::size_t(visit.status)] || !paymentPass[std::size_t(visit.payment)])
            continue;
        if (filter.amountKnown && visit.amountKnown != *filter.amountKnown)
            continue;
        const auto service = std::size_t(visit.service);
        if (!servicePass[service])
            continue;
        if (!words.isEmpty()
            && !words.complete(&petOwnerMasks[std::size_t(visit.petOwner) * chunks],
                               &serviceMasks[service * chunks]))
            continue;
        if (!tags.isEmpty() && !tagsMatch(visit, petOwner))
            continue;
        if (filter.undatedOnly) {
            if (visit.dated)
                continue;
        } else if (span) {
            if (!visit.dated) {
                ++undatedCount;
                continue;
            }
            if (!span->contains(visit.day))
                continue;
        }
        passed.append(int(i));
    }
    return {RowList<VisitRowModel>(state.rows, std::move(passed)), undatedCount};
}

QList<VisitRowGroup> VisitListIndex::group(const RowList<VisitRowModel> &rows,
                                           VisitGroupingMode mode, ListQuery::GroupRows order) const
{
    State &state = *m_state;
    if (!state.owns(rows))
        return ListQuery::group(rows, mode, order);
    const Facts &facts = *state.facts;

    // The rows stand newest first in the index, so newest first is ascending positions.
    QList<int> positions = rows.positions();
    if (order == ListQuery::GroupRows::NewestFirst && !std::is_sorted(positions.cbegin(), positions.cend()))
        std::stable_sort(positions.begin(), positions.end());

    QList<VisitRowGroup> groups;
    if (mode == VisitGroupingMode::None) {
        groups.append({VisitGroupTitles::allID(), VisitGroupTitles::allVisits(),
                       rows.picking(std::move(positions))});
        return groups;
    }
    if (positions.isEmpty())
        return groups;

    if (mode == VisitGroupingMode::Date) {
        std::map<qint32, QList<int>, std::greater<>> months;
        QList<int> undated;
        QList<int> *current = nullptr;
        qint32 currentMonth = 0;
        for (const int position : std::as_const(positions)) {
            const VisitFact &visit = facts.visits[std::size_t(position)];
            if (!visit.dated) {
                undated.append(position);
                continue;
            }
            if (!current || visit.month != currentMonth) {
                currentMonth = visit.month;
                current = &months[currentMonth];
            }
            current->append(position);
        }
        for (auto &[month, monthPositions] : months) {
            groups.append({VisitGroupTitles::monthID(month / 12, month % 12 + 1),
                           VisitGroupTitles::monthTitle(month / 12, month % 12 + 1),
                           rows.picking(std::move(monthPositions))});
        }
        if (!undated.isEmpty()) {
            groups.append({VisitGroupTitles::undatedID(), VisitGroupTitles::undated(),
                           rows.picking(std::move(undated))});
        }
        return groups;
    }

    const bool byPet = mode == VisitGroupingMode::Pets;
    const QList<QUuid> &keyIDs = byPet ? facts.petIDs : facts.clientIDs;
    struct KeyGroup
    {
        int key;
        /** The smallest position is the newest row, whose title the group takes. */
        int newest;
        QList<int> positions;
    };
    std::vector<KeyGroup> keyGroups;
    std::vector<int> groupOfKey(std::size_t(keyIDs.size()), -1);
    for (const int position : std::as_const(positions)) {
        const VisitPetOwner &petOwner =
            facts.petOwners[std::size_t(facts.visits[std::size_t(position)].petOwner)];
        const int key = byPet ? petOwner.petSlot : petOwner.clientSlot;
        int &groupIndex = groupOfKey[std::size_t(key)];
        if (groupIndex < 0) {
            groupIndex = int(keyGroups.size());
            keyGroups.push_back({key, position, {}});
        }
        KeyGroup &keyGroup = keyGroups[std::size_t(groupIndex)];
        keyGroup.newest = std::min(keyGroup.newest, position);
        keyGroup.positions.append(position);
    }

    const std::lock_guard lock(state.lazyMutex);
    const VisitTitles &titles = state.titles(mode);
    const auto titleOf = [&](const KeyGroup &keyGroup) {
        return std::size_t(facts.visits[std::size_t(keyGroup.newest)].petOwner);
    };
    std::sort(keyGroups.begin(), keyGroups.end(), [&](const KeyGroup &a, const KeyGroup &b) {
        const int rankA = titles.rank[titleOf(a)];
        const int rankB = titles.rank[titleOf(b)];
        if (rankA != rankB)
            return rankA < rankB;
        return uuidTextLess(keyIDs[a.key], keyIDs[b.key]);
    });

    // Pets whose titles look alike get their id's first characters.
    std::vector<int> alikeCount;
    if (byPet) {
        alikeCount.assign(titles.text.size(), 0);
        for (const KeyGroup &keyGroup : keyGroups)
            ++alikeCount[std::size_t(titles.alike[titleOf(keyGroup)])];
    }
    groups.reserve(qsizetype(keyGroups.size()));
    for (KeyGroup &keyGroup : keyGroups) {
        const QUuid &id = keyIDs[keyGroup.key];
        const std::size_t title = titleOf(keyGroup);
        const bool ambiguous = byPet && alikeCount[std::size_t(titles.alike[title])] > 1;
        groups.append({uuidUpperText(id),
                       ambiguous ? VisitGroupTitles::withReference(titles.text[qsizetype(title)], id)
                                 : titles.text[qsizetype(title)],
                       rows.picking(std::move(keyGroup.positions))});
    }
    return groups;
}

RowList<VisitRowModel> VisitListIndex::sortedForTable(const RowList<VisitRowModel> &rows,
                                                      const QList<VisitColumnSort> &keys) const
{
    State &state = *m_state;
    if (!state.owns(rows))
        return ListQuery::sortedForTable(rows, keys);
    const Facts &facts = *state.facts;

    std::vector<const std::vector<int> *> ranks;
    {
        const std::lock_guard lock(state.lazyMutex);
        for (const VisitColumnSort &key : keys)
            ranks.push_back(&state.ranks(key.column));
    }
    // Each row's value per key, read once, in the ascending order of ListQuery::compareVisitColumn:
    // a known value after an unknown one (an undated visit, an amount not given), then by number.
    const QList<int> &positions = rows.positions();
    const auto count = std::size_t(positions.size());
    std::vector<std::vector<KnownCents>> values(ranks.size());
    for (std::size_t key = 0; key < ranks.size(); ++key) {
        const VisitColumn column = keys[qsizetype(key)].column;
        std::vector<KnownCents> &keyValues = values[key];
        keyValues.reserve(count);
        for (const int position : positions) {
            const auto at = std::size_t(position);
            switch (column) {
            case VisitColumn::Date:
                keyValues.push_back({facts.visits[at].dated, facts.visits[at].day});
                break;
            case VisitColumn::Amount:
                keyValues.push_back(KnownCents::of(facts.visit(position).amountCents));
                break;
            case VisitColumn::Tip:
                keyValues.push_back(KnownCents::of(facts.visit(position).tipCents));
                break;
            case VisitColumn::Pet:
            case VisitColumn::Owner:
            case VisitColumn::Service:
            case VisitColumn::Payment:
            case VisitColumn::Status:
            case VisitColumn::Markers:
                keyValues.push_back({true, (*ranks[key])[at]});
                break;
            }
        }
    }
    const auto before = [&](int a, int b) {
        for (std::size_t key = 0; key < values.size(); ++key) {
            const KnownCents &x = values[key][std::size_t(a)];
            const KnownCents &y = values[key][std::size_t(b)];
            if (x != y)
                return keys[qsizetype(key)].ascending ? x < y : y < x;
        }
        return positions[a] < positions[b]; // newest first
    };
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Rows often come in the asked order already, newest first above all.
    if (!std::is_sorted(order.cbegin(), order.cend(), before))
        std::stable_sort(order.begin(), order.end(), before);
    QList<int> sorted;
    sorted.reserve(qsizetype(count));
    for (const int index : order)
        sorted.append(positions[index]);
    return rows.picking(std::move(sorted));
}
