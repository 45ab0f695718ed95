#pragma once

#include "engine/transport/SyncTransport.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <functional>

/**
 * A transport that answers from a script, one entry per request in order, later from the event
 * loop as the real one does. It keeps every request it was given; past the script it answers
 * with SyncURLError::unknown.
 */
class FakeSyncTransport : public SyncTransport
{
public:
    using Responder = std::function<Result(const SyncHTTPRequest &)>;

    void script(Responder responder) { m_script.append(std::move(responder)); }
    void script(Result result)
    {
        m_script.append([result](const SyncHTTPRequest &) { return result; });
    }
    /** An entry that never answers, for cancelling a running request. */
    void scriptHanging() { m_script.append(nullptr); }

    const QList<SyncHTTPRequest> &requests() const { return m_requests; }
    int cancelledTransfers() const { return m_cancelled; }

    std::shared_ptr<SyncTransfer> send(const SyncHTTPRequest &request, Done done) override;

private:
    QObject m_context;
    QList<Responder> m_script;
    QList<SyncHTTPRequest> m_requests;
    int m_cancelled = 0;
};

/** A plain answer of the fake server. */
SyncHTTPResponse fakeSyncResponse(int status, const QByteArray &body = {},
                                  QMap<QString, QString> headers = {});
