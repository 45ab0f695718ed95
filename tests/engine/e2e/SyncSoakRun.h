#pragma once

#include "SalonDevice.h"
#include "SyncSoak.h"

#include "domain/sections/SectionOwner.h"
#include "domain/trash/TrashRootType.h"
#include "support/sync/TestSalonDataset.h"
#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncServer.h"
#include "sync/enrollment/VelmoEnrollment.h"

#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct MutationEnvelope;
struct PushOperation;
struct TrashGate;

/**
 * One seeded soak (runSyncSoak): the server with its dataset and faults, the three devices and
 * their users. The users' steps are in SyncSoakUsers.cpp, the server's in SyncSoakServer.cpp.
 */
class SyncSoakRun
{
public:
    SyncSoakRun(const TestSyncCertificates &certificates, quint32 seed, int steps);

    SyncSoakOutcome run();

private:
    /** A card the soak made, in the order it made them, so a seed picks the same ones again. */
    struct Card
    {
        TrashRootType root = TrashRootType::Client;
        QUuid id;
    };

    /** How a pass breaks off, from which of its requests on. */
    struct Interruption
    {
        enum class Kind { cancel, drop, dropAfterTaking, crash };

        Kind kind = Kind::cancel;
        int atRequest = 1;
        /** Requests dropped in a row; three make the retries give up. */
        int count = 1;
    };

    struct Device
    {
        QString name;
        QString token;
        std::unique_ptr<SalonDevice> salon;
        /** Keys of the records whose create its user let go. */
        QSet<QString> letGo = {};
        /** Failed operations its user sent again once already. */
        QSet<QUuid> retried = {};
        /** Refused client names whose change its user let go: record key and name. */
        QSet<std::pair<QString, QString>> letGoNames = {};

        CRMRepository &repository() { return salon->store.repository; }
    };
    using Action = void (SyncSoakRun::*)(Device &);

    // The server's validation refuses a client name ending so, however often it is sent.
    static constexpr char16_t refusedMark = u'!';

    // What the salon's users do.
    void createClient(Device &device);
    void editClient(Device &device);
    void createPet(Device &device);
    void editPet(Device &device);
    void createVisit(Device &device);
    void editVisit(Device &device);
    void trash(Device &device);
    void restore(Device &device);
    void tag(Device &device);
    void decideConflicts(Device &device);
    void settleFailed(Device &device);
    void sync(Device &device);
    void syncInterrupted(Device &device);

    // What the server does meanwhile.
    void serverEdit(Device &);
    void serverTrashCleanup(Device &);
    void serverRefuses(Device &);
    void serverFails(Device &);

    void setUp();
    void settle();
    SyncPhase pass(Device &device, std::optional<Interruption> interruption);
    TestSyncResponse answer(const TestSyncRequest &request, const std::function<TestSyncResponse()> &normal);
    std::optional<TestSalonServer::Refusal> refusal(const PushOperation &operation);
    bool isPurgedOnServer(const PushOperation &operation, const MutationEnvelope &envelope) const;
    /** The trash state of the card's entry on the server; empty when it has none. */
    QString serverEntryState(const Card &card) const;
    /** The server's trash cleanup: the card and everything hanging on it go for good. */
    void purgeOnServer(const Card &card);

    /** One of the cards of that kind the device shows, none when it shows none. */
    std::optional<Card> pickVisible(Device &device, TrashRootType root);
    void attempt(Device &device, const QString &what, const std::function<void()> &act);
    void tick();
    void note(const QString &line);
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    bool serverChance(int percent) { return int(m_answers.bounded(100)) < percent; }
    int pick(qsizetype count) { return int(m_random.bounded(int(count))); }
    QString pickOf(const QStringList &texts) { return texts[pick(texts.size())]; }
    QString serial(const QString &text);

    static const TrashGate &trashGate();
    static QString shortID(const QUuid &id);
    static QString cardKey(const Card &card);
    static SectionOwner owner(const Card &card);
    /** The client name the stored envelope changes when the server's validation refuses it. */
    static std::optional<QString> refusedName(const QByteArray &envelope);

    QRandomGenerator m_random;
    // The server's answers draw apart, so a retry the transport makes on its own moves no step.
    QRandomGenerator m_answers;
    int m_steps;
    TestSyncServer m_server;
    TestSalonDataset m_dataset;
    std::unique_ptr<TestSalonServer> m_salon;
    VelmoEnrollment m_enrollment;
    QTemporaryDir m_crashes;
    std::vector<Device> m_devices;
    QDateTime m_now{QDate(2026, 3, 2), QTime(8, 0), Qt::UTC};
    QList<Card> m_cards;
    QList<QUuid> m_definitions;
    int m_serial = 0;
    int m_step = 0;
    QStringList m_trail;
    /** What the server saw go wrong while it answered, before any store is compared. */
    QStringList m_findings;

    // Faults of the server, counted down by the requests they hit.
    int m_refusingPushes = 0;
    int m_failingRequests = 0;
    // The pass under way.
    Device *m_passing = nullptr;
    std::optional<Interruption> m_interruption;
    int m_passRequests = 0;
    bool m_cancelled = false;
    QString m_crashFile;
};
