#include "engine/SyncPhase.h"

#include "domain/calendar/TimestampFormatting.h"
#include "engine/client/SyncClientError.h"

using namespace Qt::StringLiterals;

SyncPhase SyncPhase::forClientError(const SyncClientError &error)
{
    using ErrorKind = SyncClientError::Kind;
    switch (error.kind()) {
    case ErrorKind::network:
        switch (error.urlError()) {
        case SyncURLError::notConnectedToInternet:
        case SyncURLError::networkConnectionLost:
            return plain(Kind::Offline);
        default:
            return plain(Kind::ServerUnavailable);
        }
    case ErrorKind::serverUnavailable:
        return plain(Kind::ServerUnavailable);
    case ErrorKind::unauthorized:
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
    return failed(error.codeText());
}

QString SyncPhase::text() const
{
    const auto *text = std::get_if<QString>(&m_payload);
    return text ? *text : QString();
}

int SyncPhase::count() const
{
    const auto *count = std::get_if<int>(&m_payload);
    return count ? *count : 0;
}

QDateTime SyncPhase::date() const
{
    const auto *date = std::get_if<QDateTime>(&m_payload);
    return date ? *date : QDateTime();
}

QString SyncPhase::germanText() const
{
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
        return u"Datenfehler ("_s + text() + u"). Lokale Daten bleiben erhalten."_s;
    case Kind::AuthenticationRequired:
        return u"Zugang erforderlich ("_s + text()
            + u"). Lokale Daten und Änderungen bleiben erhalten."_s;
    case Kind::Refused:
        // A refused pin stopped the handshake, so the server never saw a request.
        if (text() == SyncClientError::serverTrustRefused().codeText())
            return u"Das Zertifikat des Servers passt nicht zu dem der Einladung. Es wurde nichts "
                   u"gesendet."_s;
        return u"Vom Server abgelehnt ("_s + text() + u"). Lokale Daten bleiben erhalten."_s;
    case Kind::Failed:
        return u"Abgleich fehlgeschlagen ("_s + text() + u"). Lokale Daten bleiben erhalten."_s;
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
        return u"Abgleich unvollständig – einige Änderungen warten noch."_s;
    case Kind::Offline:
        return u"Keine Internetverbindung. Sie können mit dem lokal gespeicherten Datenstand "
               u"weiterarbeiten."_s;
    case Kind::ServerUnavailable:
        return u"Keine Verbindung zum Server. Sie können mit dem lokal gespeicherten Datenstand "
               u"weiterarbeiten. Änderungen werden nach erfolgreicher Verbindung abgeglichen."_s;
    }
    return {};
}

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
