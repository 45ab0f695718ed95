#pragma once

#include "engine/client/ProvenSyncEndpoint.h"
#include "engine/client/SyncClientError.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class SyncCancelHandle;
class SyncTransport;
class UserDefaults;
struct VelmoEnrollment;

/**
 * Has the server prove that it holds the enrollment's signing key: a fresh nonce goes out, a
 * signed statement about the server and that nonce comes back and is checked against the
 * enrollment alone. Failures are serverIdentityRejected with "proof_unreadable",
 * "proof_mismatch" or "signature_invalid".
 */
class VelmoServerIdentity
{
public:
    using Done = std::function<void(SyncClientResult<ProvenSyncEndpoint>)>;

    VelmoServerIdentity() = delete;

    /** `formatTag` is the proof's first signed line (formatTag(UserDefaults)). */
    static std::shared_ptr<SyncCancelHandle> verify(const VelmoEnrollment &enrollment,
                                                    const std::shared_ptr<SyncTransport> &transport,
                                                    const QString &formatTag, Done done);

    /** The nine lines the server signs, joined by line feeds, none after the last. */
    static QString signedLines(const QString &formatTag, const VelmoEnrollment &enrollment,
                               const QString &nonce, const QString &issuedAt);

    /** The configured tag when it is 25 ASCII characters, else the default. */
    static QString formatTag(const UserDefaults &defaults);

    /** 32 fresh random bytes as Base64URL without padding (43 characters). */
    static QString makeNonce();
};
