#include "app/MainWindow.h"

#include "app/AppMenuBar.h"
#include "app/CardWindows.h"
#include "app/RootView.h"
#include "base/app/AppIdentity.h"
#include "features/session/AppSession.h"

MainWindow::MainWindow(AppSession &session, CardWindows &cardWindows, AppUpdater *updater,
                       QWidget *parent)
    : QMainWindow(parent), m_session(session), m_cardWindows(cardWindows)
{
    setWindowTitle(AppIdentity::applicationName);
    setMenuBar(AppMenuBar::forMainWindow(updater, this));
    resize(defaultSize);
    connect(&session, &AppSession::stateChanged, this, &MainWindow::scheduleRebuild);
    connect(&session, &AppSession::generationChanged, this, &MainWindow::scheduleRebuild);
    rebuild();
}

MainWindow::~MainWindow() = default;

void MainWindow::scheduleRebuild()
{
    // The switch may come from a view inside the content that is about to go.
    if (std::exchange(m_rebuildScheduled, true))
        return;
    QMetaObject::invokeMethod(this, &MainWindow::rebuild, Qt::QueuedConnection);
}

void MainWindow::rebuild()
{
    m_rebuildScheduled = false;
    // The window deletes the old content later, after the event that led here.
    m_root = new RootView(m_session.state(), &m_session,
                          [cardWindows = &m_cardWindows](const DetailRoute &route) {
                              cardWindows->open(route);
                          });
    setCentralWidget(m_root);
}

RootView *MainWindow::rootView() const
{
    return m_root;
}
