#include "app/MainWindow.h"

#include "app/AppMenuBar.h"
#include "app/CardWindows.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/QuitGuard.h"
#include "app/QuitNotice.h"
#include "app/RootView.h"
#include "app/SidebarView.h"
#include "app/WindowGeometry.h"
#include "base/app/AppIdentity.h"
#include "features/lists/ListStateStore.h"
#include "features/session/AppSession.h"
#include "features/shared/update/AppUpdater.h"
#include "features/shared/update/UpdateReminderAlert.h"
#include "features/shared/widgets/MessageBox.h"
#include "platform/UserDefaults.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QListView>

using namespace Qt::StringLiterals;

namespace {

const QString mainWindowName = u"main"_s;

} // namespace

MainWindow::MainWindow(AppSession &session, CardWindows &cardWindows, AppUpdater *updater,
                       QWidget *parent)
    : QMainWindow(parent), m_session(session), m_cardWindows(cardWindows), m_updater(updater)
{
    setWindowTitle(AppIdentity::applicationName);
    setMenuBar(AppMenuBar::forMainWindow(updater, this));
    // A build without update channel never announces a version.
    if (updater && updater->channel())
        new UpdateReminderAlert(*updater, this);
    guardQuit();
    connect(&session, &AppSession::stateChanged, this, &MainWindow::scheduleRebuild);
    connect(&session, &AppSession::generationChanged, this, &MainWindow::scheduleRebuild);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        keepWindowState();
        if (ListStateStore *listState = this->listState())
            listState->flush();
    });
    rebuild();
    // With its content, whose minimum the window keeps when the screen is smaller.
    WindowGeometry::restore(*this, session.defaults().data(UserDefaults::windowGeometry, mainWindowName),
                            defaultSize);
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The window stays while the store is closed for work; the program ends after it.
    if (!m_quitGuard->mayQuit()) {
        event->ignore();
        return;
    }
    keepWindowState();
    QMainWindow::closeEvent(event);
}

void MainWindow::guardQuit()
{
    m_quitGuard = new QuitGuard(m_session, this);
    auto *waiting = new QuitNotice(*this);
    connect(m_quitGuard, &QuitGuard::waitingChanged, waiting,
            [this, waiting] { waiting->setText(m_quitGuard->text()); });
}

void MainWindow::keepWindowState()
{
    m_session.defaults().setData(UserDefaults::windowGeometry, mainWindowName, saveGeometry());
    if (MainSplitView *split = this->split())
        split->model().keepWidthsInSettings();
}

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
    // Written while this window can still say that it failed.
    if (ListStateStore *listState = this->listState())
        listState->flush();
    // The new content starts with the widths the old one was dragged to.
    if (MainSplitView *split = this->split())
        split->model().keepWidthsInSettings();
    // The window deletes the old content later, after the event that led here.
    m_root = new RootView(m_session.state(), &m_session,
                          [cardWindows = &m_cardWindows](const DetailRoute &route) {
                              cardWindows->open(route);
                          },
                          nullptr, m_updater);
    const bool hadFocus = isActiveWindow();
    setCentralWidget(m_root);
    watchListState();
    // The old content took the focus with it; over a new store it starts in the first list,
    // once the new content is shown.
    if (hadFocus)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (MainSplitView *split = this->split())
                    split->sidebar()->list()->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
}

void MainWindow::watchListState()
{
    ListStateStore *listState = this->listState();
    if (!listState)
        return;
    connect(listState, &ListStateStore::writeFailed, this, [this](const QString &message) {
        showListStateProblem(u"Nicht gespeichert"_s, message);
    });
    // After the window is on screen, so that the message has a window to stand over.
    QMetaObject::invokeMethod(
        this,
        [this, listState = QPointer<ListStateStore>(listState)] {
            if (!listState)
                return;
            if (const std::optional<QString> notice = listState->takeLoadNotice())
                showListStateProblem(u"Listenansichten übersprungen"_s, *notice);
        },
        Qt::QueuedConnection);
}

void MainWindow::showListStateProblem(const QString &title, const QString &text)
{
    // A write that keeps failing would otherwise stack one box per attempt.
    if (m_listStateProblem)
        return;
    m_listStateProblem = MessageBox::notice(this, title, text);
}

RootView *MainWindow::rootView() const
{
    return m_root;
}

MainSplitView *MainWindow::split() const
{
    return m_root ? qobject_cast<MainSplitView *>(m_root->content()) : nullptr;
}

ListStateStore *MainWindow::listState() const
{
    const MainSplitView *split = this->split();
    return split ? &split->model().listState() : nullptr;
}

#include "moc_MainWindow.cpp"
