#pragma once

#include "features/session/AppSession.h"

#include <QtCore/QObject>
#include <QtCore/QString>

/**
 * Keeps the program from ending while the session works on its closed store: closing the main
 * window, "Beenden" and the end of the desktop session are held back meanwhile, the window says
 * what is being finished, and the program quits by itself once the store is open again, unless
 * the work failed: then the window shows the failure and the quit is forgotten.
 * Whatever quits through QCoreApplication::quit() is held back here; the main window asks
 * mayQuit() before it closes.
 */
class QuitGuard : public QObject
{
    Q_OBJECT

public:
    explicit QuitGuard(AppSession &session, QObject *parent = nullptr);
    ~QuitGuard() override;

    /** Whether the program may end now; otherwise the quit is carried out after the work. */
    bool mayQuit();
    /** A quit waits for the work. */
    bool isWaiting() const { return m_waiting; }
    /** What the window says while a quit waits; empty otherwise. */
    QString text() const;
    static QString waitingText(AppSession::Work work);

Q_SIGNALS:
    void waitingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void workingChanged();
    void setWaiting(bool waiting);

    AppSession &m_session;
    bool m_waiting = false;
    // The text of the work the quit waits for; the work is over by the time the quit is done.
    AppSession::Work m_waitingFor = AppSession::Work::None;
};
