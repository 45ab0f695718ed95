#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <variant>

class SyncClientError;

/** What the sync engine is doing, or how its last pass ended, with its German sentence. */
class SyncPhase
{
public:
    // Declaration order is the table order of the phases.
    enum class Kind {
        Connected,              // device label
        Synchronized,           // last completed sync
        LocalChanges,           // count
        HeldForServer,          // count
        HeldInTrash,            // count
        Conflict,               // count
        DataError,              // reason code or text
        AuthenticationRequired, // server code
        Refused,                // code
        Failed,                 // code
        NotConfigured,
        Idle,
        Connecting,
        Sending,
        Receiving,
        Incomplete,             // failed changes, 0 when only pending ones are left
        Offline,
        ServerUnavailable,      // HTTP status of a server that answered, 0 when none was reached
    };

    SyncPhase() = default;

    static SyncPhase connected(QString deviceLabel) { return {Kind::Connected, std::move(deviceLabel)}; }
    static SyncPhase synchronized(QDateTime at) { return {Kind::Synchronized, std::move(at)}; }
    static SyncPhase localChanges(int count) { return {Kind::LocalChanges, count}; }
    static SyncPhase heldForServer(int count) { return {Kind::HeldForServer, count}; }
    static SyncPhase heldInTrash(int count) { return {Kind::HeldInTrash, count}; }
    static SyncPhase conflict(int count) { return {Kind::Conflict, count}; }
    static SyncPhase dataError(QString code) { return {Kind::DataError, std::move(code)}; }
    static SyncPhase authenticationRequired(QString code)
    {
        return {Kind::AuthenticationRequired, std::move(code)};
    }
    static SyncPhase refused(QString code) { return {Kind::Refused, std::move(code)}; }
    static SyncPhase failed(QString code) { return {Kind::Failed, std::move(code)}; }
    /** The pass ended with `failed` changes the server did not take (0: only pending ones left). */
    static SyncPhase incomplete(int failed);
    /** The server answered, with a status saying it cannot serve now (5xx, 429). */
    static SyncPhase serverError(int status);
    /** For the phases without a value. */
    static SyncPhase plain(Kind kind) { return {kind, std::monostate()}; }

    /** The phase a failed request of the sync client ends a pass with. */
    static SyncPhase forClientError(const SyncClientError &error);

    Kind kind() const { return m_kind; }
    /** The text of connected, dataError, authenticationRequired, refused and failed. */
    QString text() const;
    /**
     * The count of localChanges, heldForServer, heldInTrash, conflict and the failed changes of
     * incomplete; the status of serverUnavailable; 0 otherwise.
     */
    int count() const;
    /** A refusal because the server's certificate is not the one of the invitation. */
    bool refusedCertificate() const;
    /** A known code of the server or the client in German, e.g. "ungültige Angaben"; else the code. */
    static QString codeText(const QString &code);
    /** The time of synchronized. */
    QDateTime date() const;

    /** The sentence the user reads, e.g. "Bereit.". */
    QString germanText() const;
    /** The symbol name shown beside it, e.g. "network". */
    QString systemImage() const;

    friend bool operator==(const SyncPhase &, const SyncPhase &) = default;

private:
    using Payload = std::variant<std::monostate, QString, QDateTime, int>;
    SyncPhase(Kind kind, Payload payload) : m_kind(kind), m_payload(std::move(payload)) {}
    /** `lead` with the German words of the server's code, then `rest`. */
    QString withServerCode(const QString &lead, const QString &rest) const;

    Kind m_kind = Kind::Idle;
    Payload m_payload;
};
