#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QMessageBox;
class QWidget;
class SyncEngine;

/**
 * Asks what to do whenever the engine requests the offline prompt: keep working offline, or
 * try again. The box is opened without waiting, one at a time; closing it any other way
 * clears the request. Lives with its window and holds the engine only weakly, so a rebuilt
 * window never acts on an engine that is gone.
 */
class SyncOfflineAlert : public QObject
{
    Q_OBJECT

public:
    static const QString &title();
    static const QString &message();
    static const QString &continueOfflineButton();
    static const QString &retryButton();

    SyncOfflineAlert(SyncEngine &engine, QWidget *window);
    ~SyncOfflineAlert() override;

    /** The open box, or null; for tests. */
    QWidget *box() const;

private:
    void engineChanged();
    void open();
    void answered(bool continueOffline, bool retry);

    QPointer<SyncEngine> m_engine;
    QPointer<QWidget> m_window;
    QPointer<QMessageBox> m_box;
};
