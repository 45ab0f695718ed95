/*
 * Maps an error's kind to a German sentence, adding the code for refused and rejected and the
 * status number for an invalid response.
 */
#include "engine/client/PetPhotoClientError.h"

using namespace Qt::StringLiterals;

QString PetPhotoClientError::germanMessage() const
{
    switch (m_kind) {
    case Kind::unauthorized:
        return u"Der Gerätezugang wurde vom Server nicht angenommen – bitte unter Einstellungen → "
               u"Synchronisation prüfen."_s;
    case Kind::refused:
        return u"Der Server hat die Anfrage abgelehnt ("_s + m_code
            + u"). Bitte zuerst „Jetzt synchronisieren“."_s;
    case Kind::rejected:
        return u"Der Server hat das Foto nicht angenommen ("_s + m_code + u")."_s;
    case Kind::invalidResponse:
        return u"Unerwartete Antwort des Servers ("_s + QString::number(m_status)
            + u"). Das bisherige Foto bleibt erhalten."_s;
    // Both kinds read the same to the user; kind() still tells them apart.
    case Kind::offline:
    case Kind::serverUnavailable:
        return u"Foto kann ohne Serververbindung nicht geändert werden."_s;
    case Kind::petNotOnServer:
        return u"Das Tier ist noch nicht auf dem Server – bitte zuerst synchronisieren, dann das "
               u"Foto speichern."_s;
    case Kind::notSupported:
        return u"Der Server unterstützt Fotos noch nicht."_s;
    // Leaves by the return after the switch, so every path returns a text. Without a default
    // label, compilers can warn when a new kind has no case.
    case Kind::foreignOrigin:
        break;
    }
    return u"Antwort von einer fremden Adresse – abgelehnt."_s;
}
