/*
 * Turns sync outcomes into a phase, and a phase into the German sentence and symbol shown to the
 * user. The kind decides how the payload is read, and the accessors fall back to an empty or zero
 * value when the payload holds another type. Codes are stored raw and translated only when the
 * sentence is built, so phases compare by code and not by wording. A new kind needs a case in both
 * `germanText` and `systemImage`, which otherwise return an empty string for it.
 */
#include "engine/SyncPhase.h"

#include "domain/calendar/TimestampFormatting.h"
#include "engine/client/SyncClientError.h"

#include <QtCore/QHash>

using namespace Qt::StringLiterals;

// Comparison includes the payload type, so an int of 0 would not equal the empty payload of the
// plain phase.
SyncPhase SyncPhase::incomplete(int failed)
{
    // Without failed changes it is the plain phase, equal to plain(Kind::Incomplete).
    return failed > 0 ? SyncPhase(Kind::Incomplete, failed) : plain(Kind::Incomplete);
}

SyncPhase SyncPhase::serverError(int status)
{
    // A status of 503 is kept and later selects the sentence about a server fault; 0 or less gives
    // the plain phase, which reads as no connection.
    return status > 0 ? SyncPhase(Kind::ServerUnavailable, status) : plain(Kind::ServerUnavailable);
}

// Sorts client errors by what the user can do about them: no internet, server not available,
// access needed, refused or failed.
SyncPhase SyncPhase::forClientError(const SyncClientError &error)
{
    using ErrorKind = SyncClientError::Kind;
    switch (error.kind()) {
    case ErrorKind::network:
        // Only these two network errors count as offline. Any other one means the server was not
        // reached, so the phase carries no status.
        switch (error.urlError()) {
        case SyncURLError::notConnectedToInternet:
        case SyncURLError::networkConnectionLost:
            return plain(Kind::Offline);
        default:
            return plain(Kind::ServerUnavailable);
        }
    case ErrorKind::serverUnavailable:
        return serverError(error.status());
    case ErrorKind::unauthorized:
        // Takes the bare code, which `withServerCode` later translates or appends to the sentence.
        return authenticationRequired(error.code());
    case ErrorKind::refused:
    case ErrorKind::productScopeRefused:
        return refused(error.code());
    case ErrorKind::invalidResponse:
    case ErrorKind::protocolUnsupported:
    case ErrorKind::payloadTooLarge:
        return failed(error.codeText());
    case ErrorKind::serverIdentityRejected:
    case ErrorKind::foreignOrigin:
    case ErrorKind::serverTrustRefused:
        // The server was not the one this store is paired with.
        return refused(error.codeText());
    }
    // Reached only by a kind without a case above; the error still ends in a visible phase.
    return failed(error.codeText());
}

QString SyncPhase::text() const
{
    // `get_if` gives null for another payload type, so asking a phase without a text is allowed
    // and yields an empty string.
    const auto *text = std::get_if<QString>(&m_payload);
    return text ? *text : QString();
}

int SyncPhase::count() const
{
    // One int serves as number of changes or as HTTP status, so the result means something only
    // together with the kind.
    const auto *count = std::get_if<int>(&m_payload);
    return count ? *count : 0;
}

bool SyncPhase::refusedCertificate() const
{
    // There is no kind of its own for this case. It is recognised by the code that
    // `forClientError` stored, so both sides have to keep using `codeText`.
    return m_kind == Kind::Refused && text() == SyncClientError::serverTrustRefused().codeText();
}

// Tries the whole code, then two prefixes, and otherwise returns the code unchanged.
// `withServerCode` relies on that last result to notice that there are no German words.
QString SyncPhase::codeText(const QString &code)
{
    // The codes servers send with a refusal, and the client's own ones for what went wrong.
    static const QHash<QString, QString> known{
        {u"invalid"_s, u"ungültige Angaben"_s},
        {u"bad_request"_s, u"fehlerhafte Anfrage"_s},
        {u"refused"_s, u"ohne Angabe eines Grundes"_s},
        {u"forbidden"_s, u"keine Berechtigung"_s},
        {u"not_found"_s, u"Eintrag unbekannt"_s},
        {u"too_large"_s, u"zu groß"_s},
        {u"payload_too_large"_s, u"zu groß für den Server"_s},
        {u"unauthorized"_s, u"Gerätezugang nicht angenommen"_s},
        {u"token_revoked"_s, u"Gerätezugang widerrufen"_s},
        {u"token_invalid"_s, u"Gerätezugang ungültig"_s},
        {u"protocol_unsupported"_s, u"Protokollversion nicht unterstützt"_s},
        {u"foreign_origin"_s, u"Antwort von einer fremden Adresse"_s},
        {u"stale_cursor"_s, u"veralteter Empfangsstand"_s},
    };
    if (const auto found = known.constFind(code); found != known.cend())
        return *found;
    static const QString responsePrefix = u"invalid_response_"_s;
    // The status is whatever follows the prefix: "invalid_response_502" becomes "unerwartete
    // Antwort des Servers, Status 502".
    if (code.startsWith(responsePrefix))
        return u"unerwartete Antwort des Servers, Status "_s + code.mid(responsePrefix.size());
    // All identity codes share one sentence, so the part after the prefix is not shown.
    if (code.startsWith(u"server_identity_"_s))
        return u"Identität des Servers nicht bestätigt"_s;
    return code;
}

// `lead` comes without its full stop and `rest` with a leading space. "token_revoked" gives
// "Zugang erforderlich (Gerätezugang widerrufen)." and then `rest`, while an unknown code "abc"
// gives the lead, `rest` and "Code des Servers: abc".
QString SyncPhase::withServerCode(const QString &lead, const QString &rest) const
{
    const QString code = text();
    const QString known = codeText(code);
    // A code that comes back changed was translated. A table entry equal to its own code would
    // count as unknown here.
    if (known != code)
        return lead + u" ("_s + known + u")."_s + rest;
    // A code without German words follows the sentences instead of standing in one.
    if (code.isEmpty())
        return lead + u"."_s + rest;
    return lead + u"."_s + rest + u" Code des Servers: "_s + code;
}

QDateTime SyncPhase::date() const
{
    // Phases without a time give an invalid QDateTime rather than an error.
    const auto *date = std::get_if<QDateTime>(&m_payload);
    return date ? *date : QDateTime();
}

QString SyncPhase::germanText() const
{
    // Built for every kind up front; those without a number get "0" and do not use it.
    const QString number = QString::number(count());
    switch (m_kind) {
    case Kind::Connected:
        return u"Verbindung in Ordnung (Gerät „"_s + text() + u"“)."_s;
    case Kind::Synchronized:
        return u"Synchronisiert ("_s + TimestampFormatting::display(date()) + u")"_s;
    case Kind::LocalChanges:
        return number + u" lokale Änderung(en) noch nicht übertragen."_s;
    case Kind::HeldForServer:
        return number
            + u" Änderung(en) (Gruppen/Markierungen, Angaben zum Tier, Termineingang) warten, "
              u"bis der Server sie freischaltet. Alles andere ist abgeglichen."_s;
    case Kind::HeldInTrash:
        return number
            + u" Änderung(en) an gelöschten Einträgen warten im Papierkorb (nach "
              u"„Wiederherstellen“ werden sie übertragen, mit der endgültigen Löschung "
              u"verworfen). Alles andere ist abgeglichen."_s;
    case Kind::Conflict:
        return number + u" Konflikt(e) – bitte entscheiden. Es wurde nichts überschrieben."_s;
    case Kind::DataError:
        // The text may be a code or a finished phrase such as "2 Ereignis(se) nicht anwendbar"
        // from the pass; `codeText` leaves the phrase as it is.
        return u"Datenfehler ("_s + codeText(text()) + u"). Lokale Daten bleiben erhalten."_s;
    case Kind::AuthenticationRequired:
        return withServerCode(u"Zugang erforderlich"_s, u" Lokale Daten und Änderungen bleiben erhalten."_s);
    case Kind::Refused:
        // A refused pin stopped the handshake, so the server never saw a request.
        if (refusedCertificate())
            return u"Das Zertifikat des Servers passt nicht zu dem der Einladung. Es wurde nichts "
                   u"gesendet."_s;
        return withServerCode(u"Vom Server abgelehnt"_s, u" Lokale Daten bleiben erhalten."_s);
    case Kind::Failed:
        return u"Abgleich fehlgeschlagen ("_s + codeText(text()) + u"). Lokale Daten bleiben erhalten."_s;
    case Kind::NotConfigured:
        return u"Nicht eingerichtet – bitte Gerätezugang eingeben."_s;
    case Kind::Idle:
        return u"Bereit."_s;
    case Kind::Connecting:
        return u"Verbindung wird hergestellt …"_s;
    case Kind::Sending:
        return u"Änderungen werden gesendet …"_s;
    case Kind::Receiving:
        return u"Änderungen werden empfangen …"_s;
    case Kind::Incomplete:
        // Failed changes do not wait: only the user sends them again or lets them go.
        if (count() > 0)
            return number
                + u" Änderung(en) hat der Server nicht angenommen – bitte unter „Fehlerhafte "
                  u"Änderungen“ erneut senden oder verwerfen. Lokale Daten bleiben erhalten."_s;
        // No change has failed here, but some are still pending for a reason other than being
        // held.
        return u"Abgleich unvollständig – einige Änderungen warten noch."_s;
    case Kind::Offline:
        return u"Keine Internetverbindung. Sie können mit dem lokal gespeicherten Datenstand "
               u"weiterarbeiten."_s;
    case Kind::ServerUnavailable:
        // The count is the HTTP status here. Above 0 the server did answer, so the sentence speaks
        // of a fault instead of a missing connection.
        if (count() > 0)
            return u"Der Server meldet eine Störung (Wartung oder Überlastung). Sie können mit dem "
                   u"lokal gespeicherten Datenstand weiterarbeiten. Änderungen werden abgeglichen, "
                   u"sobald der Server wieder antwortet."_s;
        return u"Keine Verbindung zum Server. Sie können mit dem lokal gespeicherten Datenstand "
               u"weiterarbeiten. Änderungen werden nach erfolgreicher Verbindung abgeglichen."_s;
    }
    // Every kind returns above; this covers a value outside the enumeration.
    return {};
}

// Looks at the kind alone, so an incomplete phase shows the same warning with or without failed
// changes, and an unavailable server the same symbol with or without a status.
QString SyncPhase::systemImage() const
{
    switch (m_kind) {
    case Kind::Connected:
    case Kind::NotConfigured:
    case Kind::Idle:
        return u"network"_s;
    case Kind::Synchronized:
        return u"checkmark.circle"_s;
    case Kind::LocalChanges:
        return u"arrow.up.circle"_s;
    case Kind::HeldForServer:
        return u"clock.arrow.circlepath"_s;
    case Kind::HeldInTrash:
        return u"trash"_s;
    case Kind::Conflict:
        return u"exclamationmark.2"_s;
    case Kind::DataError:
    case Kind::Refused:
    case Kind::Failed:
    case Kind::Incomplete:
        return u"exclamationmark.triangle"_s;
    case Kind::AuthenticationRequired:
        return u"lock"_s;
    case Kind::Connecting:
    case Kind::Sending:
    case Kind::Receiving:
        return u"arrow.triangle.2.circlepath"_s;
    case Kind::Offline:
    case Kind::ServerUnavailable:
        return u"wifi.slash"_s;
    }
    return {};
}
