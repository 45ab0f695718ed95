#pragma once

#include "domain/navigation/DetailRoute.h"
#include "features/session/AppLaunchState.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class AppSession;
class AppUpdater;

/**
 * The main window's content for one launch state: the main split view over an open store, the
 * store error, the production setup, or the test-host note.
 */
class RootView : public QWidget
{
    Q_OBJECT

public:
    using OpenWindow = std::function<void(const DetailRoute &)>;

    static constexpr QSize minimumContentSize{900, 580};

    /**
     * session may be null: the view then opens on the clients and cannot set anything up.
     * updater may be null: the settings then offer no updates.
     */
    RootView(const AppLaunchState &state, AppSession *session, OpenWindow openWindow,
             QWidget *parent = nullptr, AppUpdater *updater = nullptr);
    ~RootView() override;

    AppLaunchState::Kind kind() const { return m_kind; }
    QWidget *content() const { return m_content; }

    static QString testHostText();

private:
    QWidget *makeReady(const AppLaunchState &state, OpenWindow openWindow, AppUpdater *updater);

    AppLaunchState::Kind m_kind;
    QPointer<AppSession> m_session;
    QWidget *m_content = nullptr;
};
