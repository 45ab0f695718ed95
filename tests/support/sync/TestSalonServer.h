#pragma once

#include "support/sync/TestSyncRequest.h"
#include "support/sync/TestSyncResponse.h"
#include "support/sync/TestSyncSigningKey.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QUuid;
class TestSalonDataset;
class TestSyncCertificates;
class TestSyncServer;
struct VelmoEnrollment;

/**
 * Plays a salon's sync server on the routes of a listening TestSyncServer: the identity proof
 * signed with a key made for it, the session up to a scripted protocol version, push, one page
 * of changes and of history, and the photos of the pets it is told about. Each answer is also
 * a public handler, so a test can put a fault in front of it.
 */
class TestSalonServer
{
public:
    static constexpr QLatin1StringView instanceID{"instance-salon"};

    /** `server` must listen already: its address goes into the proof and the enrollment. */
    TestSalonServer(TestSyncServer &server, const TestSyncCertificates &certificates);
    TestSalonServer(const TestSalonServer &) = delete;
    TestSalonServer &operator=(const TestSalonServer &) = delete;

    /** Paired with this server: its key and fingerprint, the CA as the only anchor, its base URL. */
    VelmoEnrollment enrollment() const;

    /** Session offers above `version` are answered 426. */
    void setMaxProtocol(int version) { m_maxProtocol = version; }
    /** The features the session answer announces. */
    void setFeatures(QStringList features) { m_features = std::move(features); }
    /**
     * From now on the session, push and changes answer from `dataset` for its devices, and
     * refuse other tokens; `dataset` must outlive this server.
     */
    void serveDataset(TestSalonDataset &dataset) { m_dataset = &dataset; }
    /** Serves GET, PUT and DELETE of the pet's photo, starting without one. */
    void servePhotosOf(const QUuid &petID);

    /** The session answer's body for an accepted `version`. */
    static QByteArray sessionAnswer(qint64 version, const QList<qint64> &schemas, const QStringList &features);

    TestSyncResponse identityProof(const TestSyncRequest &request) const;
    TestSyncResponse session(const TestSyncRequest &request) const;
    /**
     * "applied" for every operation, in order, each with the next revision and cursor; with a
     * dataset, its answer.
     */
    TestSyncResponse push(const TestSyncRequest &request) const;
    /** One page with one event of another device and nothing more to come, or the dataset's page. */
    TestSyncResponse changes(const TestSyncRequest &request) const;
    /** One page of the history with a visit's event. */
    TestSyncResponse history(const TestSyncRequest &request) const;
    /** GET with an entity tag and 304 on If-None-Match, PUT of a JPEG, DELETE. */
    TestSyncResponse photo(const TestSyncRequest &request);

private:
    struct Photo
    {
        QByteArray jpeg;
        QByteArray etag;
    };

    TestSyncServer &m_server;
    TestSalonDataset *m_dataset = nullptr;
    TestSyncSigningKey m_key;
    QString m_anchor;
    int m_maxProtocol = 5;
    QStringList m_features;
    /** By request path. */
    QHash<QString, Photo> m_photos;
    int m_photoVersion = 0;
};
