#pragma once

#include <QtWidgets/QMenuBar>

class AppUpdater;

/**
 * The menu bar of the application's windows, with the commands a desktop expects in every
 * window: quitting, closing a card window, and the update check where the build has an update
 * channel.
 */
class AppMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    /** "Datei" with "Beenden"; "Hilfe" with the update check only when there is a channel. */
    static AppMenuBar *forMainWindow(AppUpdater *updater, QWidget *window);
    /** "Datei" with "Schließen" for the window and "Beenden". */
    static AppMenuBar *forCardWindow(QWidget *window);

    QAction *quitAction() const { return m_quit; }
    /** Null in the main window. */
    QAction *closeAction() const { return m_close; }
    /** Null without an update channel. */
    QAction *updateAction() const { return m_update; }

private:
    explicit AppMenuBar(QWidget *window);
    void addQuit();

    QMenu *m_file;
    QAction *m_quit = nullptr;
    QAction *m_close = nullptr;
    QAction *m_update = nullptr;
};
