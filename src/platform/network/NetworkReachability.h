#pragma once

#include <QtCore/QObject>

/**
 * Whether the network path is usable, as the system reports it. Starts as usable before any
 * report has come, and stays so when the system offers no way to ask. Main thread only.
 */
class NetworkReachability : public QObject
{
    Q_OBJECT

public:
    enum class Backend {
        /** The system's network information, when a backend for reachability loads. */
        System,
        /** Nothing watches; setSatisfied() alone changes the value. */
        None,
    };

    explicit NetworkReachability(Backend backend = Backend::System, QObject *parent = nullptr);
    ~NetworkReachability() override;

    bool isSatisfied() const { return m_satisfied; }
    /** False when no system backend could be loaded; the value then never changes by itself. */
    bool hasBackend() const { return m_hasBackend; }

    /** Whether the system offers a reachability backend at all; loads it on first ask. */
    static bool systemBackendLoads();

    /** Announces the value only when it differs. */
    void setSatisfied(bool satisfied);

Q_SIGNALS:
    void satisfiedChanged(bool satisfied);

private:
    bool m_satisfied = true;
    bool m_hasBackend = false;
};
