/*
 * Maps a sync phase to a short German text, a tone and a symbol name, without keeping any state.
 * Text and tone each switch over the phase's kind, and the symbol is derived from the tone, so a
 * kind moved to another tone changes its symbol as well. For some kinds the count is part of the
 * text, for others it only selects between two meanings.
 */
#include "features/sync/SyncPhaseStatus.h"

#include "engine/SyncPhase.h"

using namespace Qt::StringLiterals;

QString SyncPhaseStatus::shortGermanText(const SyncPhase &phase)
{
    const QString count = QString::number(phase.count());
    // There is no default case, so a compiler that checks switches can point at a kind added
    // later. Until it gets a case here, such a kind yields an empty text.
    switch (phase.kind()) {
    case SyncPhase::Kind::Connected:
        return u"Verbindung in Ordnung"_s;
    case SyncPhase::Kind::Synchronized:
        return u"Synchronisiert"_s;
    case SyncPhase::Kind::LocalChanges:
        return count + u" lokale Änderung(en) offen"_s;
    case SyncPhase::Kind::HeldForServer:
        return count + u" Änderung(en) warten auf den Server"_s;
    case SyncPhase::Kind::HeldInTrash:
        return count + u" Änderung(en) warten im Papierkorb"_s;
    case SyncPhase::Kind::Conflict:
        return count + u" Konflikt(e)"_s;
    case SyncPhase::Kind::DataError:
        return u"Datenfehler"_s;
    case SyncPhase::Kind::AuthenticationRequired:
        return u"Zugang erforderlich"_s;
    case SyncPhase::Kind::Refused:
        return phase.refusedCertificate() ? u"Zertifikat des Servers passt nicht"_s
                                          : u"Vom Server abgelehnt"_s;
    case SyncPhase::Kind::Failed:
        return u"Abgleich fehlgeschlagen"_s;
    case SyncPhase::Kind::NotConfigured:
        return u"Nicht eingerichtet"_s;
    case SyncPhase::Kind::Idle:
        return u"Bereit"_s;
    case SyncPhase::Kind::Connecting:
    case SyncPhase::Kind::Sending:
    case SyncPhase::Kind::Receiving:
        return u"Abgleich läuft …"_s;
    case SyncPhase::Kind::Incomplete:
        // A count of 2 gives "2 fehlerhafte Änderung(en)"; a count of 0 means that no failed
        // change is behind it, and the general text is used. statusTone() splits this kind at the
        // same limit, so keep both in step.
        return phase.count() > 0 ? count + u" fehlerhafte Änderung(en)"_s : u"Abgleich unvollständig"_s;
    case SyncPhase::Kind::Offline:
        return u"Offline – lokal gespeichert"_s;
    case SyncPhase::Kind::ServerUnavailable:
        return phase.count() > 0 ? u"Störung auf dem Server"_s : u"Server nicht erreichbar"_s;
    }
    return {};
}

QString SyncPhaseStatus::statusSymbol(const SyncPhase &phase)
{
    // Offline, for example, has the tone Attention and so gets "exclamationmark.circle.fill".
    // Neutral leaves the switch, because its kinds need two symbols: Idle shows the network, while
    // Connecting, Sending and Receiving show the turning arrows.
    switch (statusTone(phase)) {
    case StatusTone::Ok:
        return u"checkmark.circle.fill"_s;
    case StatusTone::Attention:
        return u"exclamationmark.circle.fill"_s;
    case StatusTone::Problem:
        return u"xmark.octagon.fill"_s;
    case StatusTone::Neutral:
        break;
    }
    return phase.kind() == SyncPhase::Kind::Idle ? u"network"_s : u"arrow.triangle.2.circlepath"_s;
}

StatusTone SyncPhaseStatus::statusTone(const SyncPhase &phase)
{
    // Unlike the text, the tone of ServerUnavailable does not depend on the count: it stays
    // Attention whether or not the server answered.
    switch (phase.kind()) {
    case SyncPhase::Kind::Connected:
    case SyncPhase::Kind::Synchronized:
        return StatusTone::Ok;
    case SyncPhase::Kind::Incomplete:
        // Failed changes never go by themselves; changes that wait still do.
        return phase.count() > 0 ? StatusTone::Problem : StatusTone::Attention;
    case SyncPhase::Kind::LocalChanges:
    case SyncPhase::Kind::HeldForServer:
    case SyncPhase::Kind::HeldInTrash:
    case SyncPhase::Kind::NotConfigured:
    case SyncPhase::Kind::Offline:
    case SyncPhase::Kind::ServerUnavailable:
        return StatusTone::Attention;
    case SyncPhase::Kind::Conflict:
    case SyncPhase::Kind::DataError:
    case SyncPhase::Kind::AuthenticationRequired:
    case SyncPhase::Kind::Refused:
    case SyncPhase::Kind::Failed:
        return StatusTone::Problem;
    case SyncPhase::Kind::Idle:
    case SyncPhase::Kind::Connecting:
    case SyncPhase::Kind::Sending:
    case SyncPhase::Kind::Receiving:
        return StatusTone::Neutral;
    }
    // Reached only by a value without a case above; it is then shown as neutral instead of raising
    // an alarm.
    return StatusTone::Neutral;
}
