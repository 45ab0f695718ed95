/*
 * Starts the update machinery if allowed and keeps a copy of its state for the views. Signals from
 * the controller lead to the mirror methods, which compare, store and only then emit. Found
 * updates arrive through the driver callbacks and become the reminder, which is cleared by a
 * manual check, by attention to the update or by the end of the session.
 */
#include "features/shared/update/AppUpdater.h"

#include "platform/UpdateController.h"
#include "platform/UpdateFramework.h"

using namespace Qt::StringLiterals;

// A null framework is replaced by a default one, so m_framework can be used without checks. It
// must stay declared before m_channel, which is read from it.
AppUpdater::AppUpdater(std::unique_ptr<UpdateFramework> framework, bool start, QObject *parent)
    : QObject(parent)
    , m_framework(framework ? std::move(framework) : std::make_unique<UpdateFramework>())
    , m_channel(m_framework->channel())
{
    m_isChannelConfigured = m_channel && updateChannelIsConfigured(m_framework->information());
    if (start && m_isChannelConfigured)
        startController();
}

// Defined here because the header only declares the framework and controller types. The controller
// is declared last and so destroyed first, while the framework still exists.
AppUpdater::~AppUpdater() = default;

void AppUpdater::startController()
{
    m_controller = m_framework->start(*this);
    // Without a controller the updater stays not running, and the mirrored values keep their
    // defaults.
    if (!m_controller)
        return;
    m_isRunning = true;
    // The first values are copied before connecting; later changes arrive through the signals.
    m_automaticChecks = m_controller->automaticChecks();
    m_canCheckForUpdates = m_controller->canCheckForUpdates();
    m_lastCheck = m_controller->lastCheck();
    connect(m_controller.get(), &UpdateController::canCheckForUpdatesChanged, this,
            &AppUpdater::mirrorCanCheck);
    connect(m_controller.get(), &UpdateController::lastCheckChanged, this,
            &AppUpdater::mirrorLastCheck);
}

void AppUpdater::setReminder(const std::optional<AvailableUpdate> &update)
{
    if (update == m_reminder)
        return;
    m_reminder = update;
    Q_EMIT reminderChanged();
}

void AppUpdater::checkForUpdates()
{
    // The reminder goes even when no controller runs, so an open alert does not outlast the
    // request.
    setReminder(std::nullopt);
    if (m_controller)
        m_controller->checkForUpdates();
}

void AppUpdater::setAutomaticChecks(bool on)
{
    if (!m_controller)
        return;
    m_controller->setAutomaticChecks(on);
    // Reads the value back instead of trusting the argument: if the controller keeps its old
    // value, nothing changes here and no signal is sent.
    setAutomaticChecksValue(m_controller->automaticChecks());
}

void AppUpdater::setAutomaticChecksValue(bool on)
{
    if (on == m_automaticChecks)
        return;
    m_automaticChecks = on;
    Q_EMIT automaticChecksChanged();
}

void AppUpdater::mirrorCanCheck()
{
    const bool canCheck = m_controller->canCheckForUpdates();
    if (canCheck == m_canCheckForUpdates)
        return;
    m_canCheckForUpdates = canCheck;
    Q_EMIT canCheckForUpdatesChanged();
}

void AppUpdater::mirrorLastCheck()
{
    const std::optional<QDateTime> lastCheck = m_controller->lastCheck();
    if (lastCheck == m_lastCheck)
        return;
    m_lastCheck = lastCheck;
    Q_EMIT lastCheckChanged();
}

QString AppUpdater::installedVersion() const
{
    return installedVersion(m_framework->information());
}

// "2.1" and "214" give "2.1 (214)"; a missing build gives "2.1 (?)", and no information at all "?
// (?)". An entry that is not a string, such as the number 214, also counts as missing.
QString AppUpdater::installedVersion(const std::optional<QVariantMap> &info)
{
    const auto entry = [&info](QLatin1StringView key) {
        const QVariant value = info ? info->value(key) : QVariant();
        return value.typeId() == QMetaType::QString ? value.toString() : u"?"_s;
    };
    return entry(UpdateFramework::shortVersionKey) + u" ("_s
        + entry(UpdateFramework::buildVersionKey) + u')';
}

void AppUpdater::willHandleUpdate(bool shownByFramework, const QString &displayVersion,
                                  const QString &version)
{
    // An update the framework shows itself gets no reminder, so the user is not told twice.
    if (!shownByFramework)
        setReminder(AvailableUpdate{displayVersion, version});
}

void AppUpdater::didAttendToUpdate()
{
    setReminder(std::nullopt);
}

void AppUpdater::willFinishUpdateSession()
{
    setReminder(std::nullopt);
}

#include "moc_AppUpdater.cpp"
