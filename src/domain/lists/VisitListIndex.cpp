#include "domain/lists/VisitListIndex.h"

#include "base/text/UuidText.h"
#include "domain/lists/CharacterPairs.h"
#include "domain/lists/ListIndexSupport.h"
#include "domain/lists/VisitGroupTitles.h"
#include "domain/statistics/StatisticsEngine.h"
#include "domain/values/DisplayText.h"
#include "domain/values/SearchNormalizer.h"

#include <QtCore/QHash>

#include <algorithm>
#include <limits>
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <numeric>
#include <set>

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
    CharacterPairs searchPairs;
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

/** A query's answer, kept for the next keystrokes. */
struct KeptQuery
{
    /** The filter's conditions but the search and the period (visitConditions). */
    ListFilter conditions;
    QStringList words;
    /** The positions that pass all but the period, ascending. */
    QList<int> matched;
    bool undatedOnly = false;
    std::optional<DaySpan> span;
    QList<int> passed;
    int undatedCount = 0;
};

/** Enough for a word typed and taken back, and a grouping or sort changed in between. */
constexpr std::size_t keptQueryCount = 4;

/** What a visit query reads of a filter but its search and period. */
ListFilter visitConditions(const ListFilter &filter)
{
    ListFilter conditions;
    conditions.species = filter.species;
    conditions.tags = filter.tags;
    conditions.includeInheritedFlags = filter.includeInheritedFlags;
    conditions.statuses = filter.statuses;
    conditions.payments = filter.payments;
    conditions.clientID = filter.clientID;
    conditions.petID = filter.petID;
    conditions.amountKnown = filter.amountKnown;
    conditions.serviceKey = filter.serviceKey;
    return conditions;
}

bool sameSpan(const std::optional<DaySpan> &a, const std::optional<DaySpan> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->first == b->first && a->last == b->last;
}

/**
 * Whether what `words` find lies within what `earlier` found: each earlier word is part of
 * one of the new words, so a text or digits holding the new one hold the earlier one too.
 */
bool narrows(const QStringList &words, const QStringList &earlier)
{
    return std::all_of(earlier.cbegin(), earlier.cend(), [&](const QString &old) {
        return std::any_of(words.cbegin(), words.cend(), [&](const QString &word) { return word.contains(old); });
    });
}

/** QDateTime's equality, without its work for the usual copy of one and the same value. */
bool sameInstant(const QDateTime &a, const QDateTime &b)
{
    // Equal bits are the same packed value or the same shared data.
    return std::memcmp(static_cast<const void *>(&a), static_cast<const void *>(&b), sizeof(QDateTime)) == 0
        || a == b;
}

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
    /** Where each month's visits begin, and then the undated ones': a month's visits follow each other. */
    std::vector<int> monthStarts;
    std::vector<VisitPetOwner> petOwners;
    /** The pairs of each pet and owner's search, side by side for a keystroke's pass over them. */
    std::vector<CharacterPairs> petOwnerPairs;
    std::vector<VisitService> services;
    /** The raw texts that ListFilter::statuses and payments hold, per slot. */
    QStringList statusTexts;
    QStringList paymentTexts;
    /** The visits' own tags, one list per visit with tags after an empty list 0. */
    TagLists visitTags;
    MoneyExtent amounts;
    MoneyExtent tips;
    /** The slot of each service text. */
    QHash<QString, int> serviceSlots;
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

    /** The service's slot, made when the text is new. */
    int serviceSlot(const QString &text);

    /** What following() made, and which ranked columns may read differently now. */
    struct Following
    {
        std::shared_ptr<const Facts> facts;
        std::set<VisitColumn> changedColumns;
    };
    /**
     * `facts` brought to `next`, a dataset of the same visits in the same order, with the
     * same pets, clients and tags, whose visits differ at most in status, payment, amounts,
     * duration or service; none when it is not such a dataset. The same facts when `next`
     * shares their visits.
     */
    static Following following(const std::shared_ptr<const Facts> &facts, const CRMDataset &next);
};

int VisitListIndex::Facts::serviceSlot(const QString &text)
{
    auto found = serviceSlots.constFind(text);
    if (found == serviceSlots.cend()) {
        found = serviceSlots.insert(text, int(services.size()));
        // The last search field.
        SearchNormalizer::PreparedFields search = SearchNormalizer::prepare({text});
        const CharacterPairs pairs = CharacterPairs::of(search);
        services.push_back({text, StatisticsEngine::serviceKey(text), std::move(search), pairs});
    }
    return *found;
}

VisitListIndex::Facts::Following VisitListIndex::Facts::following(const std::shared_ptr<const Facts> &previous,
                                                                   const CRMDataset &next)
{
    const Facts &own = *previous;
    const CRMDataset &data = own.data;
    const DatasetVisits &before = data.visits();
    const DatasetVisits &after = next.visits();
    // Equal lists that share their data compare at once.
    if (before.size() != after.size() || data.clients() != next.clients() || data.pets() != next.pets()
        || !(data.tags() == next.tags()))
        return {};

    Following result;
    // The same revision read again, as a list made anew for it: nothing to copy or redo.
    if (before.isSharedWith(after)) {
        result.facts = previous;
        return result;
    }
    std::vector<qsizetype> changed;
    bool moneyChanged = false;
    // Whether the visit at `source` may be taken over; notes what must be made again.
    const auto follows = [&](qsizetype source, const DatasetVisit &was, const DatasetVisit &now) {
        // What places a visit, names its row or finds its tags must stay.
        if (was.id != now.id || was.petID != now.petID || was.clientID != now.clientID
            || was.date != now.date || !sameInstant(was.createdAt, now.createdAt))
            return false;
        if (was.status != now.status || was.paymentMethod != now.paymentMethod
            || was.amountCents.has_value() != now.amountCents.has_value()
            || was.serviceText != now.serviceText)
            changed.push_back(source);
        moneyChanged = moneyChanged || was.amountCents != now.amountCents || was.tipCents != now.tipCents;
        return true;
    };
    const QList<QList<DatasetVisit>> &chunksBefore = before.chunks();
    const QList<QList<DatasetVisit>> &chunksAfter = after.chunks();
    const bool aligned = chunksBefore.size() == chunksAfter.size()
        && std::equal(chunksBefore.cbegin(), chunksBefore.cend(), chunksAfter.cbegin(),
                      [](const QList<DatasetVisit> &a, const QList<DatasetVisit> &b) { return a.size() == b.size(); });
    if (aligned) {
        // A save changes a chunk or two; the others are still shared and hold the same visits.
        qsizetype start = 0;
        for (qsizetype chunk = 0; chunk < chunksAfter.size(); ++chunk) {
            const QList<DatasetVisit> &was = chunksBefore.at(chunk);
            const QList<DatasetVisit> &now = chunksAfter.at(chunk);
            if (was.constData() != now.constData()) {
                for (qsizetype i = 0; i < now.size(); ++i) {
                    if (!follows(start + i, was.at(i), now.at(i)))
                        return {};
                }
            }
            start += now.size();
        }
    } else {
        auto was = before.begin();
        qsizetype source = 0;
        for (const DatasetVisit &now : after) {
            if (!follows(source++, *was++, now))
                return {};
        }
    }

    auto facts = std::make_shared<Facts>(own);
    facts->data = next;
    if (moneyChanged) {
        facts->amounts = {};
        facts->tips = {};
        for (const DatasetVisit &visit : after) {
            facts->amounts.add(visit.amountCents);
            facts->tips.add(visit.tipCents);
        }
    }
    if (changed.empty()) {
        result.facts = std::move(facts);
        return result;
    }
    std::vector<qint32> positionOf(own.visits.size());
    for (std::size_t position = 0; position < own.visits.size(); ++position)
        positionOf[std::size_t(own.visits[position].source)] = qint32(position);
    const QString noText;
    for (const qsizetype source : changed) {
        const DatasetVisit &visit = after[source];
        VisitFact &fact = facts->visits[std::size_t(positionOf[std::size_t(source)])];
        // A status or payment text not seen before needs the slots a whole build gives.
        const std::optional<VisitStatusValue> knownStatus = visit.status.known();
        const qsizetype status = knownStatus
            ? qsizetype(*knownStatus)
            : own.statusTexts.indexOf(visit.status.unrecognizedText(), knownStatusCount);
        qsizetype payment = 0;
        if (visit.paymentMethod) {
            const std::optional<PaymentMethodValue> knownPayment = visit.paymentMethod->known();
            payment = knownPayment
                ? 1 + qsizetype(*knownPayment)
                : own.paymentTexts.indexOf(visit.paymentMethod->unrecognizedText(), 1 + knownPaymentCount);
        }
        if (status < 0 || payment < 0)
            return {};
        const qint32 service = facts->serviceSlot(visit.serviceText ? *visit.serviceText : noText);
        if (status != fact.status)
            result.changedColumns.insert(VisitColumn::Status);
        if (payment != fact.payment)
            result.changedColumns.insert(VisitColumn::Payment);
        if (service != fact.service)
            result.changedColumns.insert(VisitColumn::Service);
        fact.status = qint32(status);
        fact.payment = qint32(payment);
        fact.service = service;
        fact.amountKnown = visit.amountCents.has_value();
    }
    result.facts = std::move(facts);
    return result;
}

struct VisitListIndex::State
{
    std::shared_ptr<const Facts> facts;
    std::shared_ptr<const LazyRows<VisitRowModel>> rows;

    std::mutex lazyMutex;
    std::optional<VisitTitles> petTitles;
    std::optional<VisitTitles> clientTitles;
    std::map<VisitColumn, std::shared_ptr<const std::vector<int>>> columnRanks;
    /** Made the first time a screen looks a visit up. */
    std::optional<QHash<QUuid, int>> positions;
    QHash<qint32, std::pair<QString, QString>> months;
    /** The last queries' answers, the latest first. */
    std::deque<KeptQuery> keptQueries;

    void adopt(std::shared_ptr<const Facts> made);
    const VisitTitles &titles(VisitGroupingMode mode);
    /** The id and title of a month's section (year × 12 + month − 1). */
    const std::pair<QString, QString> &monthTitles(qint32 month);
    const std::vector<int> &ranks(VisitColumn column);
    bool owns(const RowList<VisitRowModel> &list) const { return list.base() == rows; }
};

void VisitListIndex::State::adopt(std::shared_ptr<const Facts> made)
{
    facts = std::move(made);
    rows = std::make_shared<const LazyRows<VisitRowModel>>(
        qsizetype(facts->visits.size()), [shared = facts](qsizetype position) { return shared->row(position); });
}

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

const std::pair<QString, QString> &VisitListIndex::State::monthTitles(qint32 month)
{
    // Called with lazyMutex held.
    auto kept = months.find(month);
    if (kept == months.end()) {
        kept = months.insert(month, {VisitGroupTitles::monthID(month / 12, month % 12 + 1),
                                     VisitGroupTitles::monthTitle(month / 12, month % 12 + 1)});
    }
    return *kept;
}

const std::vector<int> &VisitListIndex::State::ranks(VisitColumn column)
{
    // Called with lazyMutex held.
    const auto kept = columnRanks.find(column);
    if (kept != columnRanks.end())
        return *kept->second;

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
    return *columnRanks.emplace(column, std::make_shared<const std::vector<int>>(std::move(ranks)))
                .first->second;
}

VisitListIndex::VisitListIndex() : VisitListIndex(CRMDataset::empty()) {}

VisitListIndex::VisitListIndex(const CRMDataset &data) : m_state(std::make_shared<State>())
{
    auto facts = std::make_shared<Facts>(data);
    const DatasetVisits &visits = data.visits();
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
    // The few tagged visits by id, gathered in one pass: most visits have no tags, and a
    // lookup among the tags of every card for each visit was a good part of the build.
    QHash<QUuid, const QList<AppliedTag> *> visitTagLists;
    for (auto owner = byOwner.cbegin(); owner != byOwner.cend(); ++owner) {
        if (owner.key().kind() == SectionOwner::Kind::Visit)
            visitTagLists.insert(owner.key().id(), &owner.value());
    }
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
    // Nearly every pet and client has visits; growing the tables on the way rehashes them often.
    petOwnerSlots.reserve(data.pets().size());
    facts->petOwners.reserve(std::size_t(data.pets().size()));
    facts->petSlots.reserve(data.pets().size());
    facts->clientSlots.reserve(data.clients().size());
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
                facts->petOwnerPairs.push_back(CharacterPairs::of(petOwner.search));
                found = petOwnerSlots.insert(pair, int(facts->petOwners.size()));
                facts->petOwners.push_back(std::move(petOwner));
            }
            petOwnerSlot = *found;
        }
        fact.petOwner = petOwnerSlot;

        const QString &serviceText = visit.serviceText ? *visit.serviceText : noText;
        if (serviceSlot < 0 || facts->services[std::size_t(serviceSlot)].text != serviceText)
            serviceSlot = facts->serviceSlot(serviceText);
        fact.service = serviceSlot;

        fact.status = visitStatusSlot(visit.status, unrecognizedStatuses);
        fact.payment = visitPaymentSlot(visit.paymentMethod, unrecognizedPayments);
        fact.dated = visit.date.has_value();
        if (visit.date) {
            fact.day = qint32(visit.date->dayNumber());
            fact.month = qint32(visit.date->year() * 12 + visit.date->month() - 1);
        }
        fact.amountKnown = visit.amountCents.has_value();
        facts->amounts.add(visit.amountCents);
        facts->tips.add(visit.tipCents);
        if (const QList<AppliedTag> *own = visitTagLists.value(visit.id)) {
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
    for (std::size_t position = 0; position < count; ++position) {
        const VisitFact &visit = facts->visits[position];
        const VisitFact *before = position > 0 ? &facts->visits[position - 1] : nullptr;
        if (!before || before->dated != visit.dated || before->month != visit.month)
            facts->monthStarts.push_back(int(position));
    }

    m_state->adopt(std::move(facts));
}

VisitListIndex::VisitListIndex(const CRMDataset &data, const VisitListIndex &previous)
{
    State &before = *previous.m_state;
    Facts::Following following = Facts::following(before.facts, data);
    if (!following.facts) {
        *this = VisitListIndex(data);
        return;
    }
    // The very same facts: the handle is shared with what was worked out for them.
    if (following.facts == before.facts) {
        m_state = previous.m_state;
        return;
    }
    m_state = std::make_shared<State>();
    State &state = *m_state;
    state.adopt(std::move(following.facts));
    // The visits keep their places, pets and owners: what was worked out for them holds.
    const std::lock_guard lock(before.lazyMutex);
    state.petTitles = before.petTitles;
    state.clientTitles = before.clientTitles;
    state.positions = before.positions;
    state.months = before.months;
    for (const auto &[column, ranks] : before.columnRanks) {
        if (!following.changedColumns.contains(column))
            state.columnRanks.emplace(column, ranks);
    }
}

void VisitListIndex::MoneyExtent::add(const std::optional<qint64> &cents)
{
    if (!cents)
        return;
    // The lowest value has no positive twin; the highest has as many digits.
    const qint64 magnitude = *cents == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max()
        : *cents < 0                                                     ? -*cents
                                                                         : *cents;
    largest = std::max(largest, magnitude);
    negative = negative || *cents < 0;
}

VisitListIndex::MoneyExtent VisitListIndex::amountExtent() const
{
    return m_state->facts->amounts;
}

VisitListIndex::MoneyExtent VisitListIndex::tipExtent() const
{
    return m_state->facts->tips;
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
    State &state = *m_state;
    const Facts &facts = *state.facts;
    const std::optional<DaySpan> span =
        filter.undatedOnly ? std::nullopt : DaySpan::of(filter.period.range(today));
    const ListFilter conditions = visitConditions(filter);
    const QStringList queryWords = SearchNormalizer::queryWords(filter.query);

    // A search typed on or taken back asks what was just asked, or less of it: the visits
    // found then are all there is to look at now.
    std::optional<QList<int>> earlier;
    bool sameWords = false;
    {
        const std::lock_guard lock(state.lazyMutex);
        for (auto kept = state.keptQueries.begin(); kept != state.keptQueries.end(); ++kept) {
            if (kept->conditions != conditions)
                continue;
            if (kept->words == queryWords && kept->undatedOnly == filter.undatedOnly
                && sameSpan(kept->span, span)) {
                std::rotate(state.keptQueries.begin(), kept, kept + 1);
                const KeptQuery &found = state.keptQueries.front();
                return {RowList<VisitRowModel>(state.rows, found.passed), found.undatedCount};
            }
            if (kept->words == queryWords) {
                earlier = kept->matched;
                sameWords = true;
            } else if (!sameWords && narrows(queryWords, kept->words)
                       && (!earlier || kept->matched.size() < earlier->size())) {
                earlier = kept->matched;
            }
        }
    }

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

    // Each pet and owner and each service is matched against the words once, when first met.
    const WordMasks words(queryWords);
    const auto chunks = std::size_t(words.chunks());
    std::vector<quint64> petOwnerMasks(facts.petOwners.size() * chunks);
    std::vector<char> petOwnerMasked(words.isEmpty() ? 0 : facts.petOwners.size());
    std::vector<quint64> serviceMasks(facts.services.size() * chunks);
    std::vector<char> serviceMasked(words.isEmpty() ? 0 : facts.services.size());
    const auto wordsMatch = [&](const VisitFact &visit) {
        const auto petOwner = std::size_t(visit.petOwner);
        const auto service = std::size_t(visit.service);
        // Read before written: most visits meet a pet and a service met before.
        if (!petOwnerMasked[petOwner]) {
            petOwnerMasked[petOwner] = 1;
            words.mask(facts.petOwners[petOwner].search, facts.petOwnerPairs[petOwner],
                       &petOwnerMasks[petOwner * chunks]);
        }
        if (!serviceMasked[service]) {
            serviceMasked[service] = 1;
            words.mask(facts.services[service].search, facts.services[service].searchPairs,
                       &serviceMasks[service * chunks]);
        }
        return words.complete(&petOwnerMasks[petOwner * chunks], &serviceMasks[service * chunks]);
    };
    const auto tagsMatch = [&](const VisitFact &visit, const VisitPetOwner &petOwner) {
        const std::span<const int> own = facts.visitTags.of(visit.tags);
        if (!filter.includeInheritedFlags)
            return tags.matches(own, {});
        return tags.matches(own, {facts.petFlags.of(petOwner.petSlot),
                                  facts.clientFlags.of(petOwner.clientSlot)});
    };

    // Nothing asked of the visits but maybe a period: all of them, without a look at each.
    const bool asksNothing = words.isEmpty() && tags.isEmpty() && !filter.clientID && !filter.petID
        && filter.statuses.isEmpty() && filter.payments.isEmpty() && !filter.amountKnown && !filter.serviceKey
        && std::all_of(speciesPass.cbegin(), speciesPass.cend(), [](bool passes) { return passes; });
    // The conditions of ListQuery::visits but the period, which counts, and last.
    QList<int> matched;
    if (sameWords) {
        matched = *earlier;
    } else if (asksNothing) {
        matched.resize(qsizetype(facts.visits.size()));
        std::iota(matched.begin(), matched.end(), 0);
    } else if (earlier) {
        // Every other condition held for these already; the answer is at most as long.
        matched.reserve(earlier->size());
        for (const int i : std::as_const(*earlier)) {
            if (wordsMatch(facts.visits[std::size_t(i)]))
                matched.append(i);
        }
    } else {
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
            if (!servicePass[std::size_t(visit.service)])
                continue;
            if (!words.isEmpty() && !wordsMatch(visit))
                continue;
            if (!tags.isEmpty() && !tagsMatch(visit, petOwner))
                continue;
            matched.append(int(i));
        }
    }

    QList<int> passed;
    int undatedCount = 0;
    if (!filter.undatedOnly && !span) {
        passed = matched;
    } else {
        for (const int i : std::as_const(matched)) {
            const VisitFact &visit = facts.visits[std::size_t(i)];
            if (filter.undatedOnly) {
                if (visit.dated)
                    continue;
            } else if (!visit.dated) {
                ++undatedCount;
                continue;
            } else if (!span->contains(visit.day)) {
                continue;
            }
            passed.append(i);
        }
    }

    const std::lock_guard lock(state.lazyMutex);
    state.keptQueries.push_front({conditions, queryWords, matched, filter.undatedOnly, span, passed, undatedCount});
    if (state.keptQueries.size() > keptQueryCount)
        state.keptQueries.pop_back();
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

    if (mode == VisitGroupingMode::Date && std::is_sorted(positions.cbegin(), positions.cend())) {
        // Newest first: a month's rows follow each other and end where the next month starts,
        // so each month is found by a search and copied at once.
        const std::lock_guard lock(state.lazyMutex);
        for (auto run = positions.cbegin(); run != positions.cend();) {
            const auto next = std::upper_bound(facts.monthStarts.cbegin(), facts.monthStarts.cend(), *run);
            const auto end = next == facts.monthStarts.cend() ? positions.cend()
                                                              : std::lower_bound(run, positions.cend(), *next);
            const VisitFact &visit = facts.visits[std::size_t(*run)];
            RowList<VisitRowModel> monthRows = rows.picking(QList<int>(run, end));
            if (visit.dated) {
                const auto &[id, title] = state.monthTitles(visit.month);
                groups.append({id, title, std::move(monthRows)});
            } else {
                groups.append({VisitGroupTitles::undatedID(), VisitGroupTitles::undated(), std::move(monthRows)});
            }
            run = end;
        }
        return groups;
    }
    if (mode == VisitGroupingMode::Date) {
        std::map<qint32, QList<int>, std::greater<>> months;
        QList<int> undated;
        // Rows of one month mostly follow each other: each run is copied at once.
        const auto monthOf = [&](int position) {
            const VisitFact &visit = facts.visits[std::size_t(position)];
            return visit.dated ? std::optional<qint32>(visit.month) : std::nullopt;
        };
        for (auto run = positions.cbegin(); run != positions.cend();) {
            const std::optional<qint32> month = monthOf(*run);
            auto end = run + 1;
            while (end != positions.cend() && monthOf(*end) == month)
                ++end;
            QList<int> &into = month ? months[*month] : undated;
            const qsizetype at = into.size();
            into.resize(at + (end - run));
            std::copy(run, end, into.begin() + at);
            run = end;
        }
        const std::lock_guard lock(state.lazyMutex);
        for (auto &[month, monthPositions] : months) {
            const auto &[id, title] = state.monthTitles(month);
            groups.append({id, title, rows.picking(std::move(monthPositions))});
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
    // The index's own order is newest first: the table's first order, as a query gives its rows.
    const QList<VisitColumnSort> newestFirst{{VisitColumn::Date, false}};
    if (keys == newestFirst && std::is_sorted(rows.positions().cbegin(), rows.positions().cend()))
        return rows;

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
    // Rows often come in the asked order already, newest first above all: then they stay as they are.
    if (std::is_sorted(order.cbegin(), order.cend(), before))
        return rows;
    std::stable_sort(order.begin(), order.end(), before);
    QList<int> sorted;
    sorted.reserve(qsizetype(count));
    for (const int index : order)
        sorted.append(positions[index]);
    return rows.picking(std::move(sorted));
}
