/*
 * Pairs a store with a server in a chain of asynchronous steps that share one PairingRun.
 * VelmoPairing::pair does the local checks and builds the transport, then has the server's
 * identity verified; pairingRedeem posts the invitation to the proven endpoint and checks the
 * answer; pairingKeep stores what came of it. Each step starts the next from its callback, and a
 * failure at any point ends the chain through PairingRun::fail. The order matters: the secret goes
 * out only after the proof, and writing begins only after the claim has matched the invitation.
 */
#include "engine/pairing/VelmoPairing.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "base/text/UuidText.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/client/SyncCancelHandle.h"
#include "engine/client/SyncCancellation.h"
#include "engine/client/SyncClientError.h"
#include "engine/client/SyncEndpoint.h"
#include "engine/client/SyncSteps.h"
#include "engine/client/VelmoServerIdentity.h"
#include "engine/ledger/SyncLedger.h"
#include "engine/tokens/DeviceTokenStore.h"
#include "engine/transport/QtSyncTransport.h"
#include "engine/transport/SyncHTTP.h"
#include "sync/enrollment/VelmoEnrollmentError.h"
#include "sync/enrollment/VelmoEnrollmentStore.h"
#include "sync/enrollment/VelmoInvitation.h"

#include <QtCore/QMetaObject>
#include <QtCore/QTimeZone>

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr double pairingTimeoutSeconds = 30;

// The 201 answer's body; every member is required, only some are kept.
struct PairingClaim
{
    QString token;
    QString deviceId;
    QString deviceLabel;
    QString apiBaseUrl;
    QString environment;
    QString installationId;
    QString organisationId;
    QString datasetId;
};

// Returns none when the body is not the expected JSON or lacks a member, which the caller reports
// as an invalid 201 answer. Only DecodingError is turned into none; other exceptions pass through.
std::optional<PairingClaim> pairingClaimRead(const QByteArray &body)
{
    try {
        const JsonObjectReader object = JsonObjectReader::parse(body);
        return PairingClaim{
            .token = object.requireString(u"token"),
            .deviceId = object.requireString(u"deviceId"),
            .deviceLabel = object.requireString(u"deviceLabel"),
            .apiBaseUrl = object.requireString(u"apiBaseUrl"),
            .environment = object.requireString(u"environment"),
            .installationId = object.requireString(u"installationId"),
            .organisationId = object.requireString(u"organisationId"),
            .datasetId = object.requireString(u"datasetId"),
        };
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// Guards against keeping a token that belongs to another server, organisation or dataset than the
// invitation named. The texts must be equal as written, so another spelling of the same address
// counts as a mismatch. The device id has no counterpart in the invitation and only has to parse
// as a UUID.
bool pairingClaimMatches(const PairingClaim &claim, const VelmoEnrollment &enrollment)
{
    return claim.apiBaseUrl == enrollment.apiBaseURL && claim.environment == enrollment.environment
        && claim.installationId == enrollment.installationID
        && claim.organisationId == enrollment.organisationID
        && claim.datasetId == enrollment.datasetID && parseUuidText(claim.deviceId).has_value();
}

// Only two pairs fit: SyncTest with "test" and Production with "production".
// StoreEnvironment::Test is refused in spite of its name, like Development and ImportReview,
// whatever the invitation says.
bool pairingEnvironmentFits(StoreEnvironment store, const QString &invitationEnvironment)
{
    switch (store) {
    case StoreEnvironment::SyncTest:
        return invitationEnvironment == u"test"_s;
    case StoreEnvironment::Production:
        return invitationEnvironment == u"production"_s;
    case StoreEnvironment::Development:
    case StoreEnvironment::Test:
    case StoreEnvironment::ImportReview:
        break;
    }
    return false;
}

QDateTime pairingWholeSecond(const QDateTime &now)
{
    const qint64 msecs = now.toMSecsSinceEpoch();
    // Rounds down to the whole second on both sides of the epoch. Division truncates towards zero,
    // so a negative remainder needs one more second off: 1999 ms gives 1, while -1500 ms gives -1
    // with remainder -500 and so becomes -2.
    const qint64 seconds = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

// An error or a cancellation of the wire side, as pairing hands it on.
template <typename T>
std::exception_ptr pairingFailureOf(const SyncClientResult<T> &result)
{
    if (const auto *error = std::get_if<SyncClientError>(&result))
        return std::make_exception_ptr(*error);
    // The caller must have ruled out success first: with a value in the result, std::get throws
    // instead of returning an error.
    return std::make_exception_ptr(std::get<SyncCancellation>(result));
}

// One pairing on its way; each step's callback keeps it alive until the next.
struct PairingRun
{
    CRMRepository &repository;
    DeviceTokenStore &tokens;
    QString storePath;
    QDateTime now;
    // Holds the secret to be redeemed and the enrollment the claim is compared with; pairingKeep
    // completes a copy of that enrollment.
    VelmoInvitation invitation;
    std::shared_ptr<SyncTransport> transport;
    // pair leaves this member out of its initializer, so each run gets a handle of its own from
    // here.
    std::shared_ptr<SyncCancelHandle> handle = std::make_shared<SyncCancelHandle>();
    VelmoPairing::Done done;

    // Takes an error that is already wrapped. Overload resolution prefers it to the template below
    // for an exception_ptr, which would otherwise be wrapped a second time and lose its type for
    // the receiver.
    void fail(std::exception_ptr error) { done(std::move(error)); }
    template <typename Error>
    void fail(const Error &error)
    {
        done(std::make_exception_ptr(error));
    }
};

// Writes in a fixed order: the ledger first, because its localStoreID names the token's keychain
// item, then the token, then the enrollment. Each later step runs only when the one before has
// succeeded.
void pairingKeep(const std::shared_ptr<PairingRun> &run, const PairingClaim &claim)
{
    SyncIdentity identity;
    try {
        identity = SyncLedger(run->repository).prepare();
    } catch (...) {
        run->fail(std::current_exception());
        return;
    }
    // The device id is copied into the callback because the claim belongs to the caller and is
    // gone by the time the token store answers.
    run->tokens.setToken(claim.token, identity.localStoreID,
                         [run, deviceId = claim.deviceId](std::optional<DeviceTokenError> error) {
        // No enrollment is written in this case, so this attempt does not make a later one end
        // with AlreadyPaired.
        if (error) {
            run->fail(*error);
            return;
        }
        // The invitation supplies everything but the device id and the pairing time, which are
        // filled in on a copy.
        VelmoEnrollment enrollment = run->invitation.enrollment;
        enrollment.deviceID = deviceId;
        enrollment.pairedAt = pairingWholeSecond(run->now);
        try {
            VelmoEnrollmentStore::save(enrollment, run->storePath);
        } catch (...) {
            // The try block in pair was left long ago, so an exception from saving has to be
            // turned into an answer here.
            run->fail(std::current_exception());
            return;
        }
        run->done(std::move(enrollment));
    });
}

// Sends the invitation's id and secret and accepts nothing but a 201 from the same origin whose
// claim fits the invitation. Nothing has been written locally until pairingKeep is called at the
// end.
void pairingRedeem(const std::shared_ptr<PairingRun> &run, const SyncEndpoint &endpoint)
{
    SyncHTTPRequest request;
    request.method = u"POST"_s;
    request.url = endpoint.url(u"/api/v1/pair"_s, {});
    request.headers = {{u"Content-Type"_s, u"application/json"_s},
                       {u"Accept"_s, u"application/json"_s}};
    request.body = JsonObjectWriter()
                       .setString(u"invitationId", run->invitation.invitationID)
                       .setString(u"secret", run->invitation.secret)
                       .toJson();

    // The callback holds copies of the endpoint and the requested address, since both are needed
    // for the origin check after this function has returned.
    SyncSteps::send(*run->transport, request, run->handle,
                    [run, endpoint, url = request.url](SyncTransport::Result result) {
        if (const auto *error = std::get_if<SyncURLError>(&result)) {
            run->fail(pairingFailureOf(syncClientFailure<SyncHTTPResponse>(*error)));
            return;
        }
        const SyncHTTPResponse &response = std::get<SyncHTTPResponse>(result);
        // Comes before the status and the body are looked at, so an answer from elsewhere, for
        // example after a redirect, has no influence. When the response names no address, the
        // requested one stands in.
        if (!endpoint.isSameOrigin(response.url.value_or(url))) {
            run->fail(SyncClientError::foreignOrigin());
            return;
        }
        if (response.status == 403) {
            run->fail(VelmoEnrollmentError(VelmoEnrollmentError::Kind::InvitationRefused));
            return;
        }
        // Other success codes are refused as well: a 200 ends as invalidResponse(200).
        if (response.status != 201) {
            run->fail(SyncClientError::invalidResponse(response.status));
            return;
        }
        const std::optional<PairingClaim> claim = pairingClaimRead(response.body);
        if (!claim) {
            run->fail(SyncClientError::invalidResponse(201));
            return;
        }
        if (!pairingClaimMatches(*claim, run->invitation.enrollment)) {
            run->fail(VelmoEnrollmentError(VelmoEnrollmentError::Kind::ClaimMismatch));
            return;
        }
        pairingKeep(run, *claim);
    });
}

// The checks that need neither the server nor a write; throws their error.
VelmoInvitation pairingCheckedInvitation(const QString &code, const CRMRepository &repository,
                                         const QDateTime &now)
{
    const PersistenceController &persistence = repository.persistence();
    const QString &storePath = persistence.location().path();
    // Without a place for the enrollment file the last step could not succeed, so pairing stops
    // before the invitation is used up.
    if (VelmoEnrollmentStore::url(storePath).isEmpty())
        throw VelmoEnrollmentError(VelmoEnrollmentError::Kind::ClaimMismatch);
    // Checked before the code is parsed, so a paired store gets this answer even for a malformed
    // code.
    if (VelmoEnrollmentStore::load(storePath, persistence.environment()))
        throw VelmoEnrollmentError(VelmoEnrollmentError::Kind::AlreadyPaired);
    VelmoInvitation invitation = VelmoInvitation::parse(code, now);
    if (!pairingEnvironmentFits(persistence.environment(), invitation.enrollment.environment))
        throw VelmoEnrollmentError(VelmoEnrollmentError::Kind::EnvironmentMismatch);
    return invitation;
}

} // namespace

// The first part runs inside the call and collects every exception into one queued answer; from
// verify onwards the callbacks carry the run. Since the transport is made from the invitation, the
// code has to be parsed and checked first.
void VelmoPairing::pair(const QString &code, CRMRepository &repository, DeviceTokenStore &tokens,
                        const MakeTransport &makeTransport, const QDateTime &now,
                        const QString &formatTag, Done done)
{
    std::shared_ptr<PairingRun> run;
    try {
        VelmoInvitation invitation = pairingCheckedInvitation(code, repository, now);
        std::shared_ptr<SyncTransport> transport = makeTransport(invitation);
        run = std::make_shared<PairingRun>(PairingRun{
            .repository = repository,
            .tokens = tokens,
            .storePath = repository.persistence().location().path(),
            .now = now,
            .invitation = std::move(invitation),
            .transport = std::move(transport),
            .done = std::move(done),
        });
    } catch (...) {
        // The answer always comes from the event loop, never inside the call.
        QMetaObject::invokeMethod(
            &tokens, [done = std::move(done), error = std::current_exception()] { done(error); },
            Qt::QueuedConnection);
        return;
    }

    VelmoServerIdentity::verify(run->invitation.enrollment, run->transport, formatTag,
                                [run](SyncClientResult<ProvenSyncEndpoint> result) {
        // The only way to pairingRedeem: the endpoint is taken from the proof itself, not from the
        // invitation's text.
        if (const auto *proven = std::get_if<ProvenSyncEndpoint>(&result)) {
            pairingRedeem(run, proven->endpoint());
            return;
        }
        // A rejected identity becomes an enrollment error that keeps the code; other errors and
        // cancellations are handed on unchanged.
        if (const auto *error = std::get_if<SyncClientError>(&result);
            error && error->kind() == SyncClientError::Kind::serverIdentityRejected) {
            run->fail(VelmoEnrollmentError::identityRejected(error->code()));
            return;
        }
        run->fail(pairingFailureOf(result));
    });
}

std::shared_ptr<SyncTransport> VelmoPairing::defaultTransport(const VelmoInvitation &invitation)
{
    return std::make_shared<QtSyncTransport>(pairingTimeoutSeconds,
                                             invitation.enrollment.tlsAnchorSHA256);
}
