/*
 * Derives the server's address from an enrollment, builds request URLs from it and checks whether
 * an answer's URL belongs to it. Host and port set by fromEnrollment() feed all three later uses,
 * and the lower-cased host is what isSameOrigin() compares against.
 */
#include "engine/client/SyncEndpoint.h"

#include <QtCore/QUrlQuery>

using namespace Qt::StringLiterals;

SyncEndpoint SyncEndpoint::fromEnrollment(const VelmoEnrollment &enrollment)
{
    const QUrl address(enrollment.apiBaseURL, QUrl::StrictMode);
    SyncEndpoint endpoint;
    // An address that does not parse leaves host empty and port unset; isSameOrigin() then refuses
    // every URL.
    if (address.isValid()) {
        endpoint.host = address.host().toLower();
        if (address.port() >= 0)
            endpoint.port = address.port();
    }
    endpoint.basePath = enrollment.basePath();
    endpoint.serverEnvironment = enrollment.environment;
    endpoint.enrollment = enrollment;
    return endpoint;
}

QUrl SyncEndpoint::url(const QString &path, const SyncQuery &query) const
{
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(host);
    if (port)
        url.setPort(*port);
    // setPath() takes decoded text by default, so a "%2F" in `path` would be sent as "%252F".
    url.setPath(basePath + path);
    if (!query.isEmpty()) {
        QUrlQuery items;
        items.setQueryItems(query);
        url.setQuery(items);
    }
    return url;
}

QString SyncEndpoint::originString() const
{
    QString origin = u"https://"_s + host;
    if (port)
        origin += u':' + QString::number(*port);
    return origin;
}

bool SyncEndpoint::isSameOrigin(const std::optional<QUrl> &url) const
{
    if (!url || !url->isValid())
        return false;
    if (url->scheme().toLower() != u"https")
        return false;
    if (url->host().isEmpty() || url->host().toLower() != host)
        return false;
    const int otherPort = url->port();
    // QUrl reports -1 when no port is written, so with no port set here an explicit ":443" does
    // not match.
    return port ? otherPort == *port : otherPort < 0;
}
