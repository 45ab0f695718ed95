#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QString>

class SyncPhase;

/**
 * The short status vocabulary of a sync phase, as cards and status lines show it beside the
 * phase's long sentence. It never names the device, the date or the error code of a phase.
 */
class SyncPhaseStatus
{
public:
    SyncPhaseStatus() = delete;

    /** For example "3 lokale Änderung(en) offen" or "Bereit". */
    static QString shortGermanText(const SyncPhase &phase);
    /** A filled symbol, for example "checkmark.circle.fill". */
    static QString statusSymbol(const SyncPhase &phase);
    static StatusTone statusTone(const SyncPhase &phase);
};
