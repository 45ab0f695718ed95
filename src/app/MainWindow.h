#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

class AppSession;
class AppUpdater;
class CardWindows;
class ListStateStore;
class MainSplitView;
class QuitGuard;
class RootView;

/**
 * The main window. Its content follows the session: each reopening of a store (a new
 * generation) throws the whole content away and builds it anew. It comes back where it was
 * closed, with the column widths the user dragged. While the store is closed for work it does
 * not close, and the program does not end, until the work is done (QuitGuard).
 */
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1180, 760};

    /** Without an updater the menus and the settings offer no updates. */
    MainWindow(AppSession &session, CardWindows &cardWindows, AppUpdater *updater = nullptr,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    AppSession &session() const { return m_session; }
    RootView *rootView() const;
    /** The open store's list state; null while no store is open. */
    ListStateStore *listState() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MainSplitView *split() const;
    /** Holds quitting back while the store is closed for work, saying so in the status bar. */
    void guardQuit();
    /** Hands the frame and the dragged column widths to the settings. */
    void keepWindowState();
    void scheduleRebuild();
    void rebuild();
    // Tells of a list state that could not be written or was read only in part.
    void watchListState();
    void showListStateProblem(const QString &title, const QString &text);

    AppSession &m_session;
    CardWindows &m_cardWindows;
    AppUpdater *m_updater;
    QuitGuard *m_quitGuard = nullptr;
    QPointer<RootView> m_root;
    QPointer<QWidget> m_listStateProblem;
    bool m_rebuildScheduled = false;
};
