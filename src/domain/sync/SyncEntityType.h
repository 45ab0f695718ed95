/*
 * Defines the record kinds of sync together with their stored texts, a list to iterate over and a
 * hash for use as keys. The enumerators, the text table, the array and the switch in germanLabel
 * each spell out the same kinds, so a new kind has to be added to all four.
 */
#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QHashFunctions>

#include <array>

/** The sixteen kinds of record that travel to the sync server. Closed: an unknown text is a data fault. */
enum class SyncEntityType {
    Client,
    Contact,
    Pet,
    Visit,
    CustomSection,
    ImportSourceRecord,
    ImportBatch,
    TagDefinition,
    TagAssignment,
    PetObservation,
    BookingIntake,
    ShopProduct,
    ShopSale,
    ShopSaleLine,
    ShopStockMovement,
    TrashEntry,
};

template <>
struct EnumTexts<SyncEntityType>
{
    /* These texts are separate from the enumerator names, so an enumerator can be renamed freely,
       while a changed text no longer matches data written with the old one. */
    static constexpr std::pair<SyncEntityType, const char *> table[] = {
        {SyncEntityType::Client, "client"},
        {SyncEntityType::Contact, "contact"},
        {SyncEntityType::Pet, "pet"},
        {SyncEntityType::Visit, "visit"},
        {SyncEntityType::CustomSection, "customSection"},
        {SyncEntityType::ImportSourceRecord, "importSourceRecord"},
        {SyncEntityType::ImportBatch, "importBatch"},
        {SyncEntityType::TagDefinition, "tagDefinition"},
        {SyncEntityType::TagAssignment, "tagAssignment"},
        {SyncEntityType::PetObservation, "petObservation"},
        {SyncEntityType::BookingIntake, "bookingIntake"},
        {SyncEntityType::ShopProduct, "shopProduct"},
        {SyncEntityType::ShopSale, "shopSale"},
        {SyncEntityType::ShopSaleLine, "shopSaleLine"},
        {SyncEntityType::ShopStockMovement, "shopStockMovement"},
        {SyncEntityType::TrashEntry, "trashEntry"},
    };
};

/* The size is written out: a seventeenth entry does not compile until it is raised, but a size
   raised without an entry fills the gap with the value 0, which is Client. */
inline constexpr std::array<SyncEntityType, 16> allSyncEntityTypes = {
    SyncEntityType::Client,        SyncEntityType::Contact,
    SyncEntityType::Pet,           SyncEntityType::Visit,
    SyncEntityType::CustomSection, SyncEntityType::ImportSourceRecord,
    SyncEntityType::ImportBatch,   SyncEntityType::TagDefinition,
    SyncEntityType::TagAssignment, SyncEntityType::PetObservation,
    SyncEntityType::BookingIntake, SyncEntityType::ShopProduct,
    SyncEntityType::ShopSale,      SyncEntityType::ShopSaleLine,
    SyncEntityType::ShopStockMovement, SyncEntityType::TrashEntry,
};

/** The label shown in error messages, the change history and diagnostics. */
QString germanLabel(SyncEntityType type);

/* Lets QSet and QHash use the kind as a key, as the capability tables and the sync scope do. */
inline size_t qHash(SyncEntityType type, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(type), seed);
}
