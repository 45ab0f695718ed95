#pragma once

#include <QtCore/QObject>

class QSocketNotifier;

/**
 * SIGTERM, SIGINT and SIGHUP (a logout, `systemctl --user stop`, a plain `kill`, Ctrl+C in the
 * terminal) end the program the way "Beenden" does: the handler only writes a byte into a
 * socket pair, and the event loop, reading it, asks the application to quit. So a quit while
 * the store is closed for work waits for the work like any other (QuitGuard). One at a time.
 */
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    /** Gives the signals back to their default handling. */
    ~QuitSignals() override;

private:
    void received();

    QSocketNotifier *m_notifier = nullptr;
};
