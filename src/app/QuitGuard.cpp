#include "app/QuitGuard.h"

#include "base/app/AppIdentity.h"
#include "features/settings/DataImportPageModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QSessionManager>

using namespace Qt::StringLiterals;

QuitGuard::QuitGuard(AppSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    QCoreApplication::instance()->installEventFilter(this);
    connect(&session, &AppSession::workingChanged, this, &QuitGuard::workingChanged);
#ifndef QT_NO_SESSIONMANAGER
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
            // The desktop session is asked to stay; should it end all the same, its quit waits
            // for the work like any other.
            if (m_session.isWorking())
                manager.cancel();
        });
    }
#endif
}

QuitGuard::~QuitGuard()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool QuitGuard::mayQuit()
{
    if (!m_session.isWorking())
        return true;
    m_waitingFor = m_session.work();
    setWaiting(true);
    return false;
}

QString QuitGuard::text() const
{
    return m_waiting ? waitingText(m_waitingFor) : QString();
}

QString QuitGuard::waitingText(AppSession::Work work)
{
    QString finishing;
    switch (work) {
    case AppSession::Work::Import:
        finishing = u"Der Import wird abgeschlossen …"_s;
        break;
    case AppSession::Work::Restore:
        finishing = DataImportPageModel::restoringText();
        break;
    case AppSession::Work::None:
        return {};
    }
    return finishing + u' ' + AppIdentity::applicationName + u" wird danach beendet."_s;
}

bool QuitGuard::eventFilter(QObject *watched, QEvent *event)
{
    // The desktop session's end, "Beenden" and the last window's close all arrive as this.
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || mayQuit())
        return false;
    event->ignore();
    return true;
}

void QuitGuard::workingChanged()
{
    if (m_session.isWorking() || !m_waiting)
        return;
    // After the rest of the work's ending: the store reopened and the outcome handed on.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_session.isWorking() || !m_waiting)
                return;
            setWaiting(false);
            // The failure stays on screen as it would without the quit; the user quits again.
            if (m_session.lastWorkFailed())
                return;
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

void QuitGuard::setWaiting(bool waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    Q_EMIT waitingChanged();
}

#include "moc_QuitGuard.cpp"
