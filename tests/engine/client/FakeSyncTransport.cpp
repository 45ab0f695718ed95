/*
 * Records each request and answers it from the script entry with the same index, posting the
 * answer to the event loop so that send() returns its transfer before the callback runs.
 */
#include "FakeSyncTransport.h"

#include <QtCore/QTimer>

namespace {

class FakeSyncTransfer : public SyncTransfer
{
public:
    explicit FakeSyncTransfer(int *cancelled) : m_cancelled(cancelled) {}
    void cancel() override { ++*m_cancelled; }

private:
    int *m_cancelled;
};

} // namespace


std::shared_ptr<SyncTransfer> FakeSyncTransport::send(const SyncHTTPRequest &request, Done done)
{
    const qsizetype index = m_requests.size();
    m_requests.append(request);
    Responder responder = index < m_script.size() ? m_script[index]
                                                  : Responder([](const SyncHTTPRequest &) {
                                                        return Result(SyncURLError::unknown);
                                                    });
    if (responder) {
        // The request is captured by value because the caller's reference may be gone when the
        // timer fires, and m_context drops pending answers once the transport is destroyed.
        QTimer::singleShot(0, &m_context, [request, responder, done = std::move(done)] {
            done(responder(request));
        });
    }
    return std::make_shared<FakeSyncTransfer>(&m_cancelled);
}

SyncHTTPResponse fakeSyncResponse(int status, const QByteArray &body, QMap<QString, QString> headers)
{
    SyncHTTPResponse response;
    response.status = status;
    response.body = body;
    response.headers = std::move(headers);
    return response;
}
