/*
 * Checks each request, then runs it as a transfer that shares the pool of kept connections and the
 * pinned trust. Even a refused request is answered through finish(), which queues the result, so
 * done never runs inside send(). Transfers point to the trust without owning it, so they must end
 * before it goes.
 */
#include "engine/transport/QtSyncTransport.h"

#include "engine/transport/QtSyncConnectionPool.h"
#include "engine/transport/QtSyncTransfer.h"
#include "engine/transport/SyncHTTPSyntax.h"
#include "engine/transport/SyncPinnedTrust.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A value goes into the message verbatim, so "a\r\nX: b" would become two header lines.
bool qtSyncTransportValueAllowed(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar character) {
        return character == u'\r' || character == u'\n' || character == u'\0';
    });
}

bool qtSyncTransportSendable(const SyncHTTPRequest &request)
{
    if (!request.url.isValid() || request.url.scheme() != u"https"_s || request.url.host().isEmpty())
        return false;
    // The method is written unescaped into the request line; "get" and "GET /" are refused.
    if (request.method.isEmpty()
        || !std::all_of(request.method.cbegin(), request.method.cend(),
                        [](QChar character) { return character >= u'A' && character <= u'Z'; }))
        return false;
    // A name must be a token: one with a blank or a colon would be read as another field.
    return std::all_of(request.headers.cbegin(), request.headers.cend(), [](const auto &header) {
        return syncHTTPIsToken(header.first.toLatin1()) && qtSyncTransportValueAllowed(header.second);
    });
}

} // namespace

QtSyncTransport::Timeouts QtSyncTransport::Timeouts::fromSeconds(double seconds)
{
    // 30 s gives 30000 ms idle and 60000 ms in all; 0 or less becomes 1 ms and 2 ms.
    const std::chrono::milliseconds idle(std::max(1L, std::lround(seconds * 1000)));
    return {idle, 2 * idle};
}

QtSyncTransport::QtSyncTransport(double timeoutSeconds, const QList<QString> &trustAnchorsSHA256)
    : QtSyncTransport(Timeouts::fromSeconds(timeoutSeconds), trustAnchorsSHA256)
{
}

QtSyncTransport::QtSyncTransport(Timeouts timeouts, const QList<QString> &trustAnchorsSHA256)
    : m_timeouts(timeouts)
    , m_trust(std::make_unique<SyncPinnedTrust>(trustAnchorsSHA256))
    , m_pool(std::make_shared<QtSyncConnectionPool>())
{
}

QtSyncTransport::~QtSyncTransport()
{
    // Running requests end before the pinned trust their handlers read.
    for (const std::shared_ptr<QtSyncTransfer> &transfer : m_running)
        transfer->finish(SyncURLError::cancelled);
    m_running.clear();
    // Transfers hold the pool weakly, so this closes the kept connections.
    m_pool.reset();
}

std::shared_ptr<SyncTransfer> QtSyncTransport::send(const SyncHTTPRequest &request, Done done)
{
    // Ended transfers stay listed until the next send.
    std::erase_if(m_running, [](const auto &transfer) { return transfer->hasEnded(); });
    auto transfer = std::make_shared<QtSyncTransfer>(std::move(done), request);
    if (!qtSyncTransportSendable(request)) {
        transfer->finish(SyncURLError::invalidRequest);
        return transfer;
    }
    // Keeps the transfer alive if the caller drops it, as its handlers hold only weak pointers.
    m_running.push_back(transfer);
    transfer->start(m_pool, *m_trust, m_timeouts.idle, m_timeouts.wholeRequest);
    return transfer;
}
