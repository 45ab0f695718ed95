/*
 * Builds the wire side's error values and turns them into short code strings. Each factory sets
 * the kind and then just the fields which that kind carries; the rest keep the defaults from the
 * class, so the defaulted equality sees no stray values. codeText() reads the same fields back,
 * picked by kind, so a factory and its case there must agree on the field used.
 */
#include "engine/client/SyncClientError.h"

using namespace Qt::StringLiterals;

SyncClientError SyncClientError::network(SyncURLError code)
{
    SyncClientError error(Kind::network);
    error.m_urlError = code;
    return error;
}

SyncClientError SyncClientError::serverUnavailable(int status, std::optional<double> retryAfter)
{
    SyncClientError error(Kind::serverUnavailable);
    error.m_status = status;
    error.m_retryAfter = retryAfter;
    return error;
}

SyncClientError SyncClientError::unauthorized(const QString &code)
{
    SyncClientError error(Kind::unauthorized);
    error.m_code = code;
    return error;
}

SyncClientError SyncClientError::refused(int status, const QString &code)
{
    SyncClientError error(Kind::refused);
    error.m_status = status;
    error.m_code = code;
    return error;
}

SyncClientError SyncClientError::invalidResponse(int status)
{
    SyncClientError error(Kind::invalidResponse);
    error.m_status = status;
    return error;
}

SyncClientError SyncClientError::productScopeRefused(const QString &code)
{
    SyncClientError error(Kind::productScopeRefused);
    error.m_code = code;
    return error;
}

SyncClientError SyncClientError::serverIdentityRejected(const QString &reason)
{
    SyncClientError error(Kind::serverIdentityRejected);
    // The reason shares m_code with the codes of other kinds; codeText() sets it apart by a
    // prefix, so "proof_mismatch" reads "server_identity_proof_mismatch".
    error.m_code = reason;
    return error;
}

SyncClientError SyncClientError::protocolUnsupported()
{
    return SyncClientError(Kind::protocolUnsupported);
}

SyncClientError SyncClientError::payloadTooLarge()
{
    return SyncClientError(Kind::payloadTooLarge);
}

SyncClientError SyncClientError::foreignOrigin()
{
    return SyncClientError(Kind::foreignOrigin);
}

SyncClientError SyncClientError::serverTrustRefused()
{
    return SyncClientError(Kind::serverTrustRefused);
}

QString SyncClientError::codeText() const
{
    switch (m_kind) {
    case Kind::network:
        return u"network_"_s + syncURLErrorCode(m_urlError);
    case Kind::serverUnavailable:
        return u"server_unavailable_"_s + QString::number(m_status);
    case Kind::unauthorized:
    case Kind::refused:
    case Kind::productScopeRefused:
        // Goes out bare, without prefix or status: refused(409, "x") gives "x", and an empty code
        // gives an empty text.
        return m_code;
    case Kind::invalidResponse:
        return u"invalid_response_"_s + QString::number(m_status);
    case Kind::serverIdentityRejected:
        return u"server_identity_"_s + m_code;
    case Kind::protocolUnsupported:
        return u"protocol_unsupported"_s;
    case Kind::payloadTooLarge:
        return u"payload_too_large"_s;
    case Kind::foreignOrigin:
        return u"foreign_origin"_s;
    case Kind::serverTrustRefused:
        // Falls out to the return below, so every path returns a text; without a default case,
        // compilers can warn when a new kind is not handled here.
        break;
    }
    return u"server_trust_refused"_s;
}
