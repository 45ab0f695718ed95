#pragma once

#include "persistence/stores/AppFlavor.h"

#include <QtCore/QProcessEnvironment>

#include <memory>

class AppSession;
class AppUpdater;
class CardWindows;
class MainWindow;
class QApplication;
class QTranslator;
class UserDefaults;

/**
 * The application: prepares the process (text input, appearance), decides the launch state,
 * and holds the session, the update controller, the card windows and the main window for the
 * life of the process.
 */
class TandorApp
{
public:
    TandorApp(QApplication &application, AppFlavor flavor, const QProcessEnvironment &environment,
              UserDefaults &defaults);
    ~TandorApp();
    TandorApp(const TandorApp &) = delete;
    TandorApp &operator=(const TandorApp &) = delete;

    bool isTestHost() const { return m_isTestHost; }
    AppSession &session() const { return *m_session; }
    AppUpdater &updater() const { return *m_updater; }
    CardWindows &cardWindows() const { return *m_cardWindows; }
    MainWindow &mainWindow() const { return *m_mainWindow; }

private:
    void installQtTranslation(QApplication &application);

    bool m_isTestHost;
    std::unique_ptr<QTranslator> m_qtTranslator;
    std::unique_ptr<AppSession> m_session;
    std::unique_ptr<AppUpdater> m_updater;
    std::unique_ptr<CardWindows> m_cardWindows;
    std::unique_ptr<MainWindow> m_mainWindow;
};
