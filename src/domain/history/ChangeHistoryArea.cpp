/*
 * Files entity kinds under the areas of the change history and converts areas to and from their
 * raw texts. Conversions and lists rest on the one table in EnumTexts, whose order is also the
 * order of the lists.
 */
#include "domain/history/ChangeHistoryArea.h"

#include "domain/sync/SyncEntityType.h"

QString ChangeHistoryArea::rawValue() const
{
    return enumRawValue(m_value);
}

std::optional<ChangeHistoryArea> ChangeHistoryArea::fromRawValue(QStringView text)
{
    if (const auto value = enumFromRawValue<Value>(text))
        return ChangeHistoryArea(*value);
    return std::nullopt;
}

QList<ChangeHistoryArea> ChangeHistoryArea::allCases()
{
    QList<ChangeHistoryArea> cases;
    for (const auto &[value, raw] : EnumTexts<Value>::table)
        cases.append(value);
    return cases;
}

QList<ChangeHistoryArea> ChangeHistoryArea::selectable()
{
    QList<ChangeHistoryArea> areas = allCases();
    // Removing by value keeps the order of the other areas.
    areas.removeAll(ChangeHistoryArea(Shop));
    return areas;
}

ChangeHistoryArea ChangeHistoryArea::of(QStringView entityType)
{
    // Text that is no known wire name ends here in Other, so entries of a newer entity kind still
    // get an area.
    const auto type = enumFromRawValue<SyncEntityType>(entityType);
    if (!type)
        return Other;
    // There is no default case, so a compiler can warn when a new entity kind has no area yet.
    switch (*type) {
    case SyncEntityType::Client:
    case SyncEntityType::Contact:
        return Clients;
    case SyncEntityType::Pet:
    case SyncEntityType::PetObservation:
        return Pets;
    case SyncEntityType::Visit:
        return Visits;
    case SyncEntityType::TagDefinition:
    case SyncEntityType::TagAssignment:
        return Organisation;
    case SyncEntityType::BookingIntake:
        return Intake;
    case SyncEntityType::ShopProduct:
    case SyncEntityType::ShopSale:
    case SyncEntityType::ShopSaleLine:
    case SyncEntityType::ShopStockMovement:
        return Shop;
    case SyncEntityType::TrashEntry:
        return Trash;
    case SyncEntityType::CustomSection:
    case SyncEntityType::ImportSourceRecord:
    case SyncEntityType::ImportBatch:
        return Other;
    }
    return Other;
}
