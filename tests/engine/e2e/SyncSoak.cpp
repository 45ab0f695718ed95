/*
 * Drives several simulated devices and one test server through a seeded random mix of edits,
 * passes, cut connections, crashes and server failures, then compares the devices' stores with the
 * server's dataset. The constructor leads the server's routes through answer(), where the
 * interruption that pass() has set takes effect. run() prepares common data, draws a device and a
 * weighted action for each step, and lets settle() bring everything to rest before the comparison.
 * The result holds the differences found and a trail of what happened, numbered by step.
 */
#include "SyncSoakRun.h"

#include "SyncSoakCheck.h"

#include "base/error/TandorError.h"
#include "base/json/JsonObjectReader.h"
#include "base/text/UuidText.h"
#include "domain/tags/TagKind.h"
#include "domain/trash/TrashGate.h"
#include "domain/trash/TrashIdentity.h"
#include "domain/trash/TrashRoot.h"
#include "persistence/errors/ErrorSummary.h"
#include "sync/protocol/PushOperation.h"
#include "engine/SyncEngine.h"
#include "engine/ledger/SyncLedger.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList soakDeviceNames{u"Empfang"_s, u"Salon"_s, u"Büro"_s};

} // namespace

SyncSoakOutcome runSyncSoak(const TestSyncCertificates &certificates, quint32 seed, int steps)
{
    return SyncSoakRun(certificates, seed, steps).run();
}

// The second generator starts from the bitwise complement, so the two do not share a seed: for
// seed 1 it gets 4294967294.
SyncSoakRun::SyncSoakRun(const TestSyncCertificates &certificates, quint32 seed, int steps)
    : m_random(seed), m_answers(~seed), m_steps(steps), m_server(certificates)
{
    if (!m_server.listen())
        throw std::runtime_error("the soak's server does not listen");
    m_server.setKeepsConnections(true);
    m_salon = std::make_unique<TestSalonServer>(m_server, certificates);
    m_salon->serveDataset(m_dataset);
    m_salon->setFeatures({u"tags"_s, u"tagDeletion"_s, u"trash"_s, u"visitCareProducts"_s,
                          u"visitClipperBlades"_s});
    // Drawn once, so a run keeps the same merge behaviour from start to end.
    m_dataset.setMergesFields(chance(50));
    using Normal = std::function<TestSyncResponse(const TestSyncRequest &)>;
    // The handler is captured by value because the route outlives this constructor. The inner
    // lambda may use references, since answer() calls it before it returns.
    const auto serve = [this](const QString &method, const QString &path, Normal normal) {
        m_server.route(method, path, [this, normal](const TestSyncRequest &request) {
            return answer(request, [&] { return normal(request); });
        });
    };
    serve(u"POST"_s, u"/api/v1/identity-proof"_s,
          [this](const TestSyncRequest &request) { return m_salon->identityProof(request); });
    serve(u"POST"_s, u"/api/v1/session"_s,
          [this](const TestSyncRequest &request) { return m_salon->session(request); });
    serve(u"GET"_s, u"/api/v1/changes"_s,
          [this](const TestSyncRequest &request) { return m_salon->changes(request); });
    serve(u"POST"_s, u"/api/v1/push"_s, [this](const TestSyncRequest &request) {
        const TestSyncResponse answered = m_salon->pushRefusing(
            request, [this](const PushOperation &operation) { return refusal(operation); });
        // Counted once per push request and only after it is answered, so refusal() sees the same
        // count for all operations of one request. The count stops at zero.
        m_refusingPushes = std::max(0, m_refusingPushes - 1);
        return answered;
    });
    m_enrollment = m_salon->enrollment();
    for (qsizetype index = 0; index < soakDeviceNames.size(); ++index) {
        // Index 0 gives 43 times A, index 1 gives B and index 2 gives C, so each device has a
        // token of its own.
        const QString token(43, QChar(char16_t(u'A' + index)));
        m_dataset.addDevice(token, u"device-"_s + QString::number(index + 1), soakDeviceNames[index]);
        m_devices.push_back({soakDeviceNames[index], token,
                             std::make_unique<SalonDevice>(m_enrollment, token)});
    }
}

SyncSoakOutcome SyncSoakRun::run()
{
    struct Weighted
    {
        int weight;
        Action act;
    };
    // Mostly the users' work; passes often; the server's doings now and then.
    static const Weighted actions[] = {
        {6, &SyncSoakRun::createClient},    {9, &SyncSoakRun::editClient},
        {5, &SyncSoakRun::createPet},       {7, &SyncSoakRun::editPet},
        {6, &SyncSoakRun::createVisit},     {10, &SyncSoakRun::editVisit},
        {4, &SyncSoakRun::trash},           {4, &SyncSoakRun::restore},
        {5, &SyncSoakRun::tag},             {3, &SyncSoakRun::decideConflicts},
        {3, &SyncSoakRun::settleFailed},    {18, &SyncSoakRun::sync},
        {8, &SyncSoakRun::syncInterrupted}, {5, &SyncSoakRun::serverEdit},
        {2, &SyncSoakRun::serverTrashCleanup}, {2, &SyncSoakRun::serverRefuses},
        {3, &SyncSoakRun::serverFails},
    };
    // The weights now add up to 100, but summing them keeps the draw right when an entry changes.
    int total = 0;
    for (const Weighted &action : actions)
        total += action.weight;

    setUp();
    // A member, because the trail and the names of the crash files use it. After the loop it
    // stands at m_steps + 1, which is the number the settling lines carry.
    for (m_step = 1; m_step <= m_steps; ++m_step) {
        tick();
        Device &device = m_devices[size_t(pick(qsizetype(m_devices.size())))];
        // Each entry takes as many rolls as its weight. A roll of 17 passes createClient (17 - 6 =
        // 11) and editClient (11 - 9 = 2) and stops at createPet, because 2 is less than 5.
        int roll = pick(total);
        for (const Weighted &action : actions) {
            if (roll < action.weight) {
                (this->*action.act)(device);
                break;
            }
            roll -= action.weight;
        }
    }
    settle();

    QList<SyncSoakStore> stores;
    // The repository addresses are taken only after settling, because a crash during a pass
    // replaces the whole device.
    for (Device &device : m_devices)
        stores.append({device.name, &device.repository(), device.letGo});
    return {m_findings + syncSoakDifferences(m_dataset, stores), m_trail};
}

// Makes the first records on one device and then syncs all of them, so every device has something
// to work on from the first step. The first device syncs first, which puts its records on the
// server before the others ask.
void SyncSoakRun::setUp()
{
    Device &first = m_devices.front();
    for (int round = 0; round < 2; ++round) {
        createClient(first);
        createPet(first);
        createVisit(first);
    }
    const SectionOwner tagged = owner(m_cards.front());
    m_definitions = {first.repository().quickCreateTag(TagKind(TagKindValue::Group), u"Stammkunde"_s,
                                                       std::nullopt, std::nullopt, tagged),
                     first.repository().quickCreateTag(TagKind(TagKindValue::Flag), u"Vorsicht"_s,
                                                       std::nullopt, std::nullopt, tagged)};
    for (Device &device : m_devices)
        sync(device);
}

// Rounds 0 to 2 run in any case, so what round 1 restores or purges gets a further pass on each
// device. The limit of twelve ends a run that never comes to rest.
void SyncSoakRun::settle()
{
    note(u"settling"_s);
    m_refusingPushes = 0;
    m_failingRequests = 0;
    QList<SyncCounts> before;
    for (int round = 0; round < 12; ++round) {
        // Taken before the users act, so an equal head at the end of the round means that nothing
        // new reached the server.
        const qint64 head = m_dataset.head();
        // Waits for round 1 so that each device has had a pass in round 0 and could send the
        // trashings it still held.
        if (round == 1) {
            // A week later: what is still in the server's trash is restored or goes for good.
            for (const Card &card : std::as_const(m_cards)) {
                if (serverEntryState(card) != u"trashed")
                    continue;
                Device &device = m_devices[size_t(pick(qsizetype(m_devices.size())))];
                const QUuid entryID = TrashIdentity::entryID(card.root, card.id);
                // Stays false when the draw says no, when the save does not succeed, and when
                // attempt() catches an error. In all three cases the card is purged.
                bool restored = false;
                if (chance(50)) {
                    attempt(device, u"restores "_s + cardKey(card), [&] {
                        restored = device.repository().restoreFromTrash(entryID, trashGate()) == SaveOutcome::Saved;
                    });
                }
                if (!restored)
                    purgeOnServer(card);
            }
        }
        bool quiet = true;
        bool decided = false;
        QList<SyncCounts> after;
        for (Device &device : m_devices) {
            tick();
            // Decisions come before the pass, so the same round can already send them.
            decideConflicts(device);
            settleFailed(device);
            sync(device);
            after.append(SyncLedger(device.repository()).counts());
            quiet = quiet && after.last().pending == 0;
            decided = decided || after.last().failed + after.last().conflicts > 0;
        }
        // Settled, or stuck with nothing left for the users to decide: a round that moved
        // nothing then moves nothing the next time either.
        if (round >= 2 && head == m_dataset.head() && !decided && (quiet || after == before))
            break;
        before = after;
    }
    // What the last device sends in the first of these rounds can reach the earlier ones only in
    // the second.
    for (int round = 0; round < 2; ++round) {
        for (Device &device : m_devices)
            sync(device);
    }
}

void SyncSoakRun::sync(Device &device)
{
    pass(device, std::nullopt);
}

void SyncSoakRun::syncInterrupted(Device &device)
{
    // Strikes at request 1 to 5 and lasts for 1 to 4 requests. A pass that ends sooner is never
    // hit, though the trail still names the interruption.
    Interruption cut;
    cut.kind = Interruption::Kind(pick(4));
    cut.atRequest = 1 + pick(5);
    cut.count = 1 + pick(4);
    pass(device, cut);
}

// Sets the fields that answer() reads, runs the pass and clears them again, so a request outside a
// pass is not cut. What a cancel or crash leaves to do happens only after sync() has returned, as
// answer() runs while the engine is still at work.
SyncPhase SyncSoakRun::pass(Device &device, std::optional<Interruption> interruption)
{
    // Indexed by the number of the interruption kind, so the texts must stay in the order of that
    // enum.
    static const char *const kinds[] = {"cancelled", "dropped", "dropped after the server took it",
                                        "crashed"};
    m_passing = &device;
    m_passRequests = 0;
    m_interruption = interruption;
    m_cancelled = false;
    m_crashFile.clear();
    const SyncPhase phase = device.salon->sync();
    m_passing = nullptr;
    m_interruption.reset();
    note(u"%1 syncs%2: %3"_s.arg(device.name,
                                 interruption ? u", %1 at request %2 (%3 times)"_s
                                                    .arg(QString::fromLatin1(kinds[int(interruption->kind)]))
                                                    .arg(interruption->atRequest)
                                                    .arg(interruption->count)
                                              : QString(),
                                 phase.germanText()));
    if (m_cancelled)
        device.salon->replaceEngine();
    // The old device ran its pass to the end, but that outcome is thrown away with its store. The
    // new one starts from the files copied at the interrupted request.
    if (!m_crashFile.isEmpty()) {
        // The app starts again with what its killed process left on disk.
        device.salon.reset();
        device.salon = std::make_unique<SalonDevice>(m_enrollment, device.token, m_crashFile);
        // The new store knows nothing of the simulated time until it is set here.
        device.salon->store.now = m_now;
        note(device.name + u" restarts"_s);
    }
    return phase;
}

// Checks the planned interruption first, then the server's run of failures, and only then answers
// normally. Cancel and crash strike once, while a drop can cover several requests.
TestSyncResponse SyncSoakRun::answer(const TestSyncRequest &request,
                                     const std::function<TestSyncResponse()> &normal)
{
    const int number = ++m_passRequests;
    if (m_passing && m_interruption && number >= m_interruption->atRequest) {
        // A copy, because the branches below reset the original.
        const Interruption cut = *m_interruption;
        switch (cut.kind) {
        case Interruption::Kind::cancel: {
            m_interruption.reset();
            // The window closes while the server works on the request.
            const TestSyncResponse answered = normal();
            m_passing->salon->engine().invalidate();
            m_cancelled = true;
            return answered;
        }
        case Interruption::Kind::crash:
            m_interruption.reset();
            // Copied before the server handles the request, so the restarted device knows nothing
            // of an answer the server has already acted on.
            m_crashFile = m_crashes.filePath(u"%1-%2.sqlite"_s.arg(m_passing->name).arg(m_step));
            RepositoryStore::copyFiles(m_passing->salon->store.files.path(), m_crashFile);
            return normal();
        case Interruption::Kind::drop:
        case Interruption::Kind::dropAfterTaking:
            // With atRequest 2 and count 3, requests 2, 3 and 4 are dropped. Request 5 clears the
            // interruption and goes on to the checks below.
            if (number < cut.atRequest + cut.count) {
                // The server does the work and its answer is discarded, so the device has to cope
                // with a change that was taken without its knowing.
                if (cut.kind == Interruption::Kind::dropAfterTaking)
                    normal();
                return TestSyncResponse::failing(TestSyncResponse::Fault::dropConnection);
            }
            m_interruption.reset();
            break;
        }
    }
    // The identity proof is spared and does not use up the count, so the failures fall on the
    // requests after it.
    if (m_failingRequests > 0 && request.path != u"/api/v1/identity-proof"_s) {
        --m_failingRequests;
        return TestSyncResponse::json(503, R"({"error":{"code":"maintenance"}})");
    }
    return normal();
}

void SyncSoakRun::tick()
{
    // All devices get the same time, one minute later on each call, so their clocks do not drift
    // apart.
    m_now = m_now.addSecs(60);
    for (Device &device : m_devices)
        device.salon->store.now = m_now;
}

// Turns a TandorError into a line of the trail, so a refused action does not end the run. Any
// other exception passes through.
void SyncSoakRun::attempt(Device &device, const QString &what, const std::function<void()> &act)
{
    try {
        act();
        note(device.name + u" "_s + what);
    } catch (const TandorError &error) {
        note(u"%1 %2: refused, %3"_s.arg(device.name, what, ErrorSummary::of(error).text()));
    }
}

// Draws from the cards this device can see in its own store, so one that is trashed or has not
// arrived here is left out. Without any, it returns nothing and the caller has to skip its action.
std::optional<SyncSoakRun::Card> SyncSoakRun::pickVisible(Device &device, TrashRootType root)
{
    CRMRepository &repository = device.repository();
    QList<Card> cards;
    for (const Card &card : std::as_const(m_cards)) {
        if (card.root != root)
            continue;
        const bool visible = root == TrashRootType::Client ? repository.clientDetail(card.id).has_value()
            : root == TrashRootType::Pet                   ? repository.petDetail(card.id).has_value()
                                                           : repository.visitRecord(card.id).has_value();
        if (visible)
            cards.append(card);
    }
    if (cards.isEmpty())
        return std::nullopt;
    return cards[pick(cards.size())];
}

const TrashGate &SyncSoakRun::trashGate()
{
    static const TrashGate gate{StoreEnvironment::SyncTest, QSet<QString>{u"trash"_s}, {}};
    return gate;
}

QString SyncSoakRun::shortID(const QUuid &id)
{
    return uuidUpperText(id).left(8);
}

QString SyncSoakRun::cardKey(const Card &card)
{
    return syncSoakKey(enumRawValue(TrashRoot::entityType(card.root)), uuidUpperText(card.id));
}

// Gives the name only if this change touches it and it ends with the mark. An envelope that still
// carries such a name but changes another field does not count. The changed fields are required
// only once a client is found.
std::optional<QString> SyncSoakRun::refusedName(const QByteArray &envelope)
{
    const JsonObjectReader json = JsonObjectReader::parse(envelope);
    const std::optional<JsonObjectReader> client = json.optionalObject(u"client");
    if (!client || !json.requireStringArray(u"changedFields").contains(u"displayName"_s))
        return std::nullopt;
    const std::optional<QString> name = client->optionalString(u"displayName");
    return name && name->endsWith(QChar(refusedMark)) ? name : std::nullopt;
}

// The rising number keeps texts apart across the whole run, even for the same words.
QString SyncSoakRun::serial(const QString &text)
{
    return u"%1 %2"_s.arg(text).arg(++m_serial);
}

void SyncSoakRun::note(const QString &line)
{
    // The line goes in last, so a percent sign followed by a digit inside it is not taken for a
    // placeholder.
    m_trail.append(u"%1: %2"_s.arg(m_step).arg(line));
}
