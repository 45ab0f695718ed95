#include "sync/engine/transport/QtSyncTransport.h"

#include "sync/engine/transport/QtSyncTransfer.h"
#include "sync/engine/transport/SyncPinnedTrust.h"

#include <QtCore/QIODevice>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QNetworkCookieJar>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslConfiguration>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Cookies a server sets are dropped, so none go back with a later request.
class QtSyncTransportCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Qt sends a request again on a new connection when the old one drops before the answer, and
// to do so it first rewinds the body. This body reads once and cannot rewind, so such a second
// send ends the request with an error instead; the server sees each request at most once.
class QtSyncTransportOnceReadBody final : public QIODevice
{
public:
    explicit QtSyncTransportOnceReadBody(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    qint64 size() const override { return m_bytes.size(); }
    qint64 bytesAvailable() const override
    {
        return m_bytes.size() - m_read + QIODevice::bytesAvailable();
    }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_bytes.size() - m_read);
        std::copy_n(m_bytes.constData() + m_read, count, data);
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

bool qtSyncTransportHeaderTextAllowed(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar character) {
        return character == u'\r' || character == u'\n' || character == u'\0';
    });
}

bool qtSyncTransportSendable(const SyncHTTPRequest &request)
{
    if (!request.url.isValid() || request.url.scheme() != u"https"_s || request.url.host().isEmpty())
        return false;
    if (request.method.isEmpty()
        || !std::all_of(request.method.cbegin(), request.method.cend(),
                        [](QChar character) { return character >= u'A' && character <= u'Z'; }))
        return false;
    return std::all_of(request.headers.cbegin(), request.headers.cend(), [](const auto &header) {
        return !header.first.isEmpty() && qtSyncTransportHeaderTextAllowed(header.first)
            && qtSyncTransportHeaderTextAllowed(header.second);
    });
}

} // namespace

QtSyncTransport::QtSyncTransport(double timeoutSeconds, const QList<QString> &trustAnchorsSHA256)
    : m_timeoutMs(std::max(1, int(std::lround(timeoutSeconds * 1000))))
    , m_trust(std::make_unique<SyncPinnedTrust>(trustAnchorsSHA256))
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setCookieJar(new QtSyncTransportCookieJar(m_manager.get()));
    m_manager->setCache(nullptr);
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setTransferTimeout(m_timeoutMs);
    m_manager->setAutoDeleteReplies(false);
}

QtSyncTransport::~QtSyncTransport()
{
    for (const std::shared_ptr<QtSyncTransfer> &transfer : m_running)
        transfer->finish(SyncURLError::cancelled);
    m_running.clear();
    // The replies go with the manager, before the pinned trust their handlers read.
    m_manager.reset();
}

std::shared_ptr<SyncTransfer> QtSyncTransport::send(const SyncHTTPRequest &request, Done done)
{
    std::erase_if(m_running, [](const auto &transfer) { return transfer->hasEnded(); });
    auto transfer = std::make_shared<QtSyncTransfer>(std::move(done), request.maxBodyBytes);
    if (!qtSyncTransportSendable(request)) {
        transfer->finish(SyncURLError::invalidRequest);
        return transfer;
    }

    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setTransferTimeout(m_timeoutMs);
    if (!m_trust->isEmpty()) {
        // No root of the system may vouch for the server; the pinned check decides on sslErrors.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates({});
        networkRequest.setSslConfiguration(configuration);
    }
    // Over HTTP/2 a dropped connection takes another path; the one-read body guards HTTP/1.1.
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name.toUtf8(), value.toUtf8());

    // A request without a body gets an empty one-read body too, so it goes with "Content-Length: 0".
    auto body = std::make_unique<QtSyncTransportOnceReadBody>(request.body.value_or(QByteArray()));
    networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QNetworkReply *reply =
        m_manager->sendCustomRequest(networkRequest, request.method.toLatin1(), body.get());
    body.release()->setParent(reply);
    m_running.push_back(transfer);
    transfer->watch(reply, *m_trust, 2 * m_timeoutMs);
    return transfer;
}
