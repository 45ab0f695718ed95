/*
 * Keeps one flag in step with QNetworkInformation: the constructor takes the first value and
 * routes later reports through setSatisfied(), which signals real changes.
 */
#include "platform/network/NetworkReachability.h"

#include <QtNetwork/QNetworkInformation>

namespace {

// The server may sit on the salon's own network, so anything short of disconnected counts.
bool networkReachabilitySatisfied(QNetworkInformation::Reachability reachability)
{
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

} // namespace

NetworkReachability::NetworkReachability(Backend backend, QObject *parent) : QObject(parent)
{
    if (backend != Backend::System)
        return;
    // Has to precede instance(), which is null until a backend has loaded; on failure the flag
    // keeps its initial true.
    if (!systemBackendLoads())
        return;
    QNetworkInformation *information = QNetworkInformation::instance();
    m_hasBackend = true;
    // Set without a signal, as nobody can be connected during construction.
    m_satisfied = networkReachabilitySatisfied(information->reachability());
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                setSatisfied(networkReachabilitySatisfied(reachability));
            });
}

NetworkReachability::~NetworkReachability() = default;

bool NetworkReachability::systemBackendLoads()
{
    return QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)
        && QNetworkInformation::instance();
}

void NetworkReachability::setSatisfied(bool satisfied)
{
    // Going from Site to Online maps to true both times and ends here; Disconnected to Online
    // emits.
    if (m_satisfied == satisfied)
        return;
    m_satisfied = satisfied;
    Q_EMIT satisfiedChanged(satisfied);
}

#include "moc_NetworkReachability.cpp"
