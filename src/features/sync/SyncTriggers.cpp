/*
 * Starts sync passes from four events: the first showing of the window, a settled activation, the
 * network's return and commits in the repository. m_firstShow leads from NotShown, through
 * Provisioning or AwaitingTokenPresence where needed, to Done. Activations count only in Done, so
 * windowShown() has to be called before they have an effect; the network and commit paths do not
 * look at that state. Commits go to the engine's delayed pass, the other events end in
 * runIfConfigured().
 */
#include "features/sync/SyncTriggers.h"

#include "features/session/AppSession.h"
#include "persistence/errors/UserFacingMessage.h"
#include "platform/network/NetworkReachability.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngine.h"
#include "engine/tokens/DeviceTokenError.h"
#include "engine/tokens/SyncProvisioning.h"

#include <QtCore/QMetaObject>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>

#include <exception>
#include <utility>

SyncTriggers::SyncTriggers(SyncEngine &engine, AppSession *session,
                           NetworkReachability &reachability, QObject *parent)
    : QObject(parent)
    , m_engine(&engine)
    , m_session(session)
    , m_reachability(&reachability)
    , m_activationSettle(new QTimer(this))
{
    if (session)
        m_provisioningFolder = SyncProvisioning::folder(session->flavor());
    m_activationSettle->setSingleShot(true);
    m_activationSettle->setInterval(defaultActivationSettle);
    connect(m_activationSettle, &QTimer::timeout, this, &SyncTriggers::activationSettled);

    // This is what ends the wait for the token's presence: each change of the engine asks again
    // until it is known. In the other states the signal is ignored.
    connect(&engine, &SyncEngine::changed, this, [this] {
        if (m_firstShow == FirstShow::AwaitingTokenPresence)
            firstPassWhenKnown();
    });
    connect(&engine.repository(), &CRMRepository::revisionChanged, this, &SyncTriggers::commitSeen);
    connect(&reachability, &NetworkReachability::satisfiedChanged, this,
            &SyncTriggers::networkChanged);
    // The cast gives null when the application object is not a QGuiApplication; activations are
    // then not followed.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    // Leaving again before the settle time is over was only passing through.
                    if (state == Qt::ApplicationActive)
                        applicationActivated();
                    else
                        m_activationSettle->stop();
                });
    }
}

SyncTriggers::~SyncTriggers() = default;

// The folder is read when the window is first shown, so a later call no longer has an effect.
void SyncTriggers::setProvisioningFolder(const QString &folder)
{
    m_provisioningFolder = folder;
}

void SyncTriggers::setActivationSettle(std::chrono::milliseconds settle)
{
    m_activationSettle->setInterval(settle);
}

void SyncTriggers::windowShown()
{
    if (m_firstShow != FirstShow::NotShown)
        return;
    // The token file goes first, so a provisioned token makes the first pass.
    if (m_session && m_provisioningFolder)
        consumeProvisioning();
    else
        firstPassWhenKnown();
}

void SyncTriggers::consumeProvisioning()
{
    // Set before consume(), so a second windowShown() and activations are held off meanwhile, and
    // the state the callback sets is not overwritten afterwards.
    m_firstShow = FirstShow::Provisioning;
    m_provisioning = new SyncProvisioning(
        m_session->defaults(),
        [this](const QString &token, std::function<void(std::exception_ptr)> done) {
            if (m_engine)
                m_engine->configure(token, std::move(done));
        },
        this);
    m_provisioning->consume(m_session->selection(), *m_provisioningFolder,
                            [this](const SyncProvisioning::Outcome &outcome) {
        // An outcome with a problem still leads on to the first pass, so a token the engine
        // already has is used all the same.
        setProvisioningProblem(outcome.problem);
        firstPassWhenKnown();
    });
}

void SyncTriggers::firstPassWhenKnown()
{
    if (m_engine && !m_engine->tokenPresenceKnown()) {
        m_firstShow = FirstShow::AwaitingTokenPresence;
        return;
    }
    // Set before the run, so a changed() sent while the pass starts does not lead back here. A
    // destroyed engine also ends in Done, and the run below then does nothing.
    m_firstShow = FirstShow::Done;
    runIfConfigured();
}

void SyncTriggers::applicationActivated()
{
    // The activation that comes with the window's first showing is that showing's pass.
    if (m_firstShow != FirstShow::Done)
        return;
    // Starting a running timer begins its time anew. With 1000 ms, an activation at 0, a leave at
    // 400 and a return at 700 give one timeout, at 1700.
    m_activationSettle->start();
}

void SyncTriggers::activationSettled()
{
    // Before the first pass was started the window's own first pass stands for it.
    if (m_firstShow != FirstShow::Done || !m_engine || m_engine->isRunning())
        return;
    runIfConfigured();
}

void SyncTriggers::networkChanged(bool satisfied)
{
    if (satisfied)
        runIfConfigured();
}

void SyncTriggers::commitSeen()
{
    // A pass commits many times in one go; the counters are read once for all of them.
    if (std::exchange(m_commitsPending, true))
        return;
    QMetaObject::invokeMethod(this, &SyncTriggers::afterCommits, Qt::QueuedConnection);
}

void SyncTriggers::afterCommits()
{
    // Cleared first, so the early return below does not block later commits, and a commit made
    // during the calls below queues a new round.
    m_commitsPending = false;
    if (!m_engine || m_engine->isInvalidated())
        return;
    m_engine->refreshCounts();
    // A reachability object that no longer exists counts as a network that is there.
    m_engine->scheduleAfterSave(!m_reachability || m_reachability->isSatisfied());
}

void SyncTriggers::runIfConfigured()
{
    if (m_engine && !m_engine->isInvalidated() && m_engine->isConfigured())
        m_engine->run(false, false);
}

void SyncTriggers::setProvisioningProblem(const QString &problem)
{
    // The signal is sent for a real change only; setting the same text again stays silent.
    if (m_provisioningProblem == problem)
        return;
    m_provisioningProblem = problem;
    Q_EMIT provisioningProblemChanged();
}

#include "moc_SyncTriggers.cpp"
