#pragma once

#include "sync/enrollment/VelmoEnrollment.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>
#include <utility>

/** Query items in the order they are sent. */
using SyncQuery = QList<std::pair<QString, QString>>;

/** Where the salon's sync server lives; turns request paths into URLs. */
struct SyncEndpoint
{
    /** Lower case. */
    QString host;
    /** Absent means the scheme's default. */
    std::optional<int> port;
    /** "/crm" or empty; put before every request path. */
    QString basePath;
    /** "test" or "production". */
    QString serverEnvironment;
    std::optional<VelmoEnrollment> enrollment;

    /** Host and port of the enrollment's API address (empty host when it does not parse). */
    static SyncEndpoint fromEnrollment(const VelmoEnrollment &enrollment);

    /** https, the base path before `path` ("/api/v1/..."), and no query part for an empty query. */
    QUrl url(const QString &path, const SyncQuery &query = {}) const;
    /** "https://host", with ":port" when a port is set. */
    QString originString() const;
    /** https, the same host in any letter case, and the same port or none on both sides. */
    bool isSameOrigin(const std::optional<QUrl> &url) const;

    friend bool operator==(const SyncEndpoint &, const SyncEndpoint &) = default;
};
