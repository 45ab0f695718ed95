#pragma once

#include "support/sync/TestSyncRequest.h"
#include "support/sync/TestSyncResponse.h"
#include "support/sync/TestSyncSigningKey.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class JSONValue;
struct PushOperation;
class QUuid;
class TestSalonDataset;
class TestSyncCertificates;
class TestSyncServer;
struct VelmoEnrollment;

/**
 * Plays a salon's sync server on the routes of a listening TestSyncServer: the identity proof
 * signed with a key made for it, the pairing of the devices it invited, the session up to a
 * scripted protocol version, push, one page of changes and of history, and the photos of the
 * pets it is told about. Each answer is also a public handler, so a test can put a fault in
 * front of it.
 */
class TestSalonServer
{
public:
    static constexpr QLatin1StringView instanceID{"instance-salon"};

    /** A device the salon invites: what its pairing answers and its later requests carry. */
    struct Invitee
    {
        QString deviceLabel = QStringLiteral("Empfang");
        /** UUID text. */
        QString deviceID;
        /** 43 characters of Base64URL; the bearer token of its requests. */
        QString token;
        QDateTime expiresAt;
    };

    /** `server` must listen already: its address goes into the proof and the enrollment. */
    TestSalonServer(TestSyncServer &server, const TestSyncCertificates &certificates);
    TestSalonServer(const TestSalonServer &) = delete;
    TestSalonServer &operator=(const TestSalonServer &) = delete;

    /** Paired with this server: its key and fingerprint, the CA as the only anchor, its base URL. */
    VelmoEnrollment enrollment() const;

    /**
     * An invitation to this server for `invitee`: its enrollment, the CA as the only anchor and
     * a fresh invitation id and secret, which POST /api/v1/pair redeems once. A test may change
     * members before it makes the code.
     */
    JSONValue invitationPayload(const Invitee &invitee);
    /** "VelmoCRM1." and the payload as Base64URL without padding. */
    static QString invitationCode(const JSONValue &payload);
    QString invitationCode(const Invitee &invitee);
    /** Invitations redeemed so far. */
    int redeemedCount() const { return m_redeemed; }

    /** Session offers above `version` are answered 426. */
    void setMaxProtocol(int version) { m_maxProtocol = version; }
    /** The features the session answer announces. */
    void setFeatures(QStringList features) { m_features = std::move(features); }
    /**
     * From now on the session, push and changes answer from `dataset` for its devices, and
     * refuse other tokens; `dataset` must outlive this server.
     */
    void serveDataset(TestSalonDataset &dataset) { m_dataset = &dataset; }
    /**
     * Opens the server to devices paired by hand, as the test server program does: it keeps
     * what they push in `dataset` and hands it to the others, announces the features that carry
     * data, and invites one device per label with a fresh token, for a week. The invitation
     * codes, in the order of `labels`.
     */
    QStringList openToDevices(TestSalonDataset &dataset, const QStringList &labels);
    /** Serves GET, PUT and DELETE of the pet's photo, starting without one. */
    void servePhotosOf(const QUuid &petID);

    /** The session answer's body for an accepted `version`. */
    static QByteArray sessionAnswer(qint64 version, const QList<qint64> &schemas, const QStringList &features);

    TestSyncResponse identityProof(const TestSyncRequest &request) const;
    /**
     * 201 with the claim of an open invitation, whose device joins a served dataset; 403 for an
     * unknown or used invitation or another secret.
     */
    TestSyncResponse pair(const TestSyncRequest &request);
    TestSyncResponse session(const TestSyncRequest &request) const;
    /**
     * "applied" for every operation, in order, each with the next revision and cursor; with a
     * dataset, its answer.
     */
    TestSyncResponse push(const TestSyncRequest &request) const;
    /** Every operation of the push refused for its name, as the server's validation would. */
    static TestSyncResponse refusedPush(const TestSyncRequest &request);

    /** How the server refuses one pushed operation, e.g. after its validation. */
    struct Refusal
    {
        QString status = QStringLiteral("rejected");
        QString code = QStringLiteral("invalid");
        std::optional<QString> field = std::nullopt;
        /** The record as the served dataset keeps it goes along, when it has one. */
        bool withServerCopy = false;
    };
    using Refuses = std::function<std::optional<Refusal>(const PushOperation &)>;
    /**
     * The push answered operation by operation in order: those `refuses` answers are refused
     * and never reach the served dataset, each other one is the dataset's to take, so
     * `refuses` sees what the operations before it changed.
     */
    TestSyncResponse pushRefusing(const TestSyncRequest &request, const Refuses &refuses) const;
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
    struct Invitation
    {
        QString secret;
        Invitee invitee;
        bool redeemed = false;
    };

    /** By invitation id. */
    QHash<QString, Invitation> m_invitations;
    int m_redeemed = 0;
    /** By request path. */
    QHash<QString, Photo> m_photos;
    int m_photoVersion = 0;
};
