#pragma once

#include "FlowWindow.h"

#include "persistence/store/StoreFiles.h"

#include <QtCore/QSemaphore>
#include <QtCore/QString>

#include <atomic>

/**
 * Holds the work on the closed store where it makes the first folder whose name ends so, until
 * opened: the work is surely still running whenever the test acts. The hook runs on the work's
 * thread.
 */
class FlowWorkGate
{
public:
    /** Where an apply makes its backup, and where a restore copies the backup to. */
    static QString applyFolder() { return QStringLiteral(".partial"); }
    static QString restoreFolder() { return QStringLiteral(".wiederherstellung"); }

    explicit FlowWorkGate(const QString &suffix)
    {
        StoreFiles::setFaultHook([this, suffix](StoreFiles::Operation operation, const QString &path) {
            if (operation == StoreFiles::Operation::CreateFolder && path.endsWith(suffix)
                && !m_reached.exchange(true))
                // Bounded, so that a test that never opens it still ends.
                m_open.tryAcquire(1, flowTimeoutMs);
            return 0;
        });
    }
    // Only once the work is over: the hook is read on its thread.
    ~FlowWorkGate() { StoreFiles::setFaultHook({}); }
    FlowWorkGate(const FlowWorkGate &) = delete;
    FlowWorkGate &operator=(const FlowWorkGate &) = delete;

    bool reached() const { return m_reached; }
    void open() { m_open.release(); }

private:
    std::atomic<bool> m_reached = false;
    QSemaphore m_open;
};
