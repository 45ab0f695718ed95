/*
 * Turns a store selection into its fixed German display name through a single switch.
 */
#include "features/sync/StoreProfileLabel.h"

#include "persistence/stores/StoreSelection.h"

using namespace Qt::StringLiterals;

QString StoreProfileLabel::text(StoreSelection selection)
{
    switch (selection.value()) {
    case StoreSelection::Development:
        return u"Entwicklung (fiktive Testdaten)"_s;
    case StoreSelection::ImportReview:
        return u"Importprüfung (echte Daten, lokal)"_s;
    case StoreSelection::SyncTestA:
        return u"TEST-Profil A"_s;
    case StoreSelection::SyncTestB:
        return u"TEST-Profil B"_s;
    // Production uses the return after the switch, which also answers for a value without a case.
    case StoreSelection::Production:
        break;
    }
    return u"Produktivdatenbank"_s;
}
