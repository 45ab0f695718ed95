/*
 * Turns a history error into the German text shown to the user. Texts that are not particular to
 * the history are borrowed from PetPhotoClientError, so both clients word them alike.
 */
#include "engine/client/ChangeHistoryClientError.h"

#include "engine/client/PetPhotoClientError.h"

using namespace Qt::StringLiterals;

QString ChangeHistoryClientError::germanMessage() const
{
    switch (m_kind) {
    case Kind::unauthorized:
        return PetPhotoClientError::unauthorized(m_code).germanMessage();
    case Kind::refused:
        return PetPhotoClientError::refused(m_code).germanMessage();
    case Kind::invalidResponse:
        // A status of 418 reads "Unerwartete Antwort des Servers (418)."
        return u"Unerwartete Antwort des Servers ("_s + QString::number(m_status) + u")."_s;
    case Kind::offline:
        return u"Keine Verbindung zum Server – der Verlauf aller Geräte kann gerade nicht geladen werden."_s;
    case Kind::serverUnavailable:
        return u"Der Server ist gerade nicht erreichbar (Wartung oder Störung). Bitte später erneut laden."_s;
    case Kind::notSupported:
        return u"Der Server bietet den Änderungsverlauf noch nicht an."_s;
    // Leaves the switch for the return below, which also gives the function a result after the
    // last case.
    case Kind::foreignOrigin:
        break;
    }
    return PetPhotoClientError::foreignOrigin().germanMessage();
}
