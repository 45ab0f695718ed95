#pragma once

#include "sync/enrollment/VelmoEnrollment.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <exception>
#include <functional>
#include <memory>
#include <variant>

class CRMRepository;
class DeviceTokenStore;
class SyncTransport;
struct VelmoInvitation;

/**
 * Joins the open store to a salon server with an invitation code: checks the invitation against
 * the store, has the server prove its identity, redeems the invitation and keeps the result.
 * Nothing is written before the server has accepted the invitation; then the ledger's state,
 * the device token and, last, the enrollment file, so a store only counts as paired once every
 * step has succeeded.
 */
class VelmoPairing
{
public:
    /**
     * The enrollment as saved, or the error: VelmoEnrollmentError, SyncClientError,
     * SyncCancellation, or the ledger's, token store's or enrollment file's own error unchanged.
     */
    using Result = std::variant<VelmoEnrollment, std::exception_ptr>;
    using Done = std::function<void(Result)>;
    using MakeTransport = std::function<std::shared_ptr<SyncTransport>(const VelmoInvitation &)>;

    VelmoPairing() = delete;

    /**
     * Main thread only. `done` runs once, always later from the event loop; `repository` and
     * `tokens` must live until then. `now` checks the expiry and gives the pairing time;
     * `formatTag` is the identity proof's first signed line (VelmoServerIdentity::formatTag).
     */
    static void pair(const QString &code, CRMRepository &repository, DeviceTokenStore &tokens,
                     const MakeTransport &makeTransport, const QDateTime &now,
                     const QString &formatTag, Done done);

    /** HTTPS with a 30-second timeout, trusting only the invitation's pinned certificates. */
    static std::shared_ptr<SyncTransport> defaultTransport(const VelmoInvitation &invitation);
};
