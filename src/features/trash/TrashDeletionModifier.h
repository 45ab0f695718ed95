#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class CRMRepository;
class TrashDeletionFlow;
class TrashSyncState;
class QWidget;

/**
 * What a host that offers deleting (a list, a card) attaches: it asks the user about the flow's
 * pending request and shows the flow's failures, both window-modal over the host and without
 * waiting. An answer only counts for the request its question showed.
 */
class TrashDeletionModifier : public QObject
{
    Q_OBJECT

public:
    /** A flow and its modifier living as long as the host. */
    static TrashDeletionFlow *attach(QWidget *host, CRMRepository &repository,
                                     const TrashSyncState &sync);

    /** Both belong to the host; the flow must outlive this. */
    TrashDeletionModifier(TrashDeletionFlow &flow, QWidget *host);

    /** The open question, or null. */
    QWidget *question() const { return m_question; }
    /** The open failure alert, or null. */
    QWidget *failureAlert() const { return m_alert; }

private:
    void askForRequest();
    void showFailure();

    TrashDeletionFlow &m_flow;
    QWidget *m_host;
    QPointer<QWidget> m_question;
    QPointer<QWidget> m_alert;
};
