#pragma once

#include "domain/navigation/DetailRoute.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class AppSession;
class CardWindowRoot;

/**
 * The card windows of the application, one per route: opening a route whose window exists
 * brings that window forward. Card windows are never reopened at start; a new one comes back
 * at the frame the last closed window of its kind of card had, set off from the open ones.
 */
class CardWindows : public QObject
{
    Q_OBJECT

public:
    explicit CardWindows(AppSession *session, QObject *parent = nullptr);
    ~CardWindows() override;

    void open(const DetailRoute &route);
    /** The open window of a route, or null. */
    CardWindowRoot *window(const DetailRoute &route) const;
    /** Closes every card window, e.g. when the application quits. */
    void closeAll();

private:
    QPointer<AppSession> m_session;
    // Each window removes itself when destroyed.
    QHash<DetailRoute, CardWindowRoot *> m_windows;
};
