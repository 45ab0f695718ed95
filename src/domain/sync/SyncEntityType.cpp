/*
 * Maps each record kind to a fixed German label through a single switch.
 */
#include "domain/sync/SyncEntityType.h"

using namespace Qt::StringLiterals;

QString germanLabel(SyncEntityType type)
{
    // There is no default case, so a compiler with switch warnings can point out a kind that was
    // added without a label.
    switch (type) {
    case SyncEntityType::Client: return u"Kunde"_s;
    case SyncEntityType::Contact: return u"Kontakt"_s;
    case SyncEntityType::Pet: return u"Tier"_s;
    case SyncEntityType::Visit: return u"Besuch"_s;
    case SyncEntityType::CustomSection: return u"Abschnitt"_s;
    case SyncEntityType::ImportSourceRecord: return u"Importdatensatz"_s;
    case SyncEntityType::ImportBatch: return u"Importvorgang"_s;
    case SyncEntityType::TagDefinition: return u"Gruppe/Markierung"_s;
    case SyncEntityType::TagAssignment: return u"Zuordnung"_s;
    case SyncEntityType::PetObservation: return u"Angabe zum Tier"_s;
    case SyncEntityType::BookingIntake: return u"Termineingang"_s;
    case SyncEntityType::ShopProduct: return u"Shop-Produkt"_s;
    case SyncEntityType::ShopSale: return u"Shop-Verkauf"_s;
    case SyncEntityType::ShopSaleLine: return u"Verkaufsposition"_s;
    case SyncEntityType::ShopStockMovement: return u"Bestandsbewegung"_s;
    case SyncEntityType::TrashEntry: return u"Papierkorb"_s;
    }
    // Reached only by a value outside the enumerators, for instance one cast from a number; the
    // caller then gets a null string.
    return {};
}
