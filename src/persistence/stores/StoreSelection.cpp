/*
 * Ties build flavours to the store selections they offer, and a selection to its stored text,
 * environment and sync-test profile. The list from available() governs the rest: its first entry
 * is the default, and a stored choice counts only when the list contains it.
 */
#include "persistence/stores/StoreSelection.h"

#include "platform/UserDefaults.h"

using namespace Qt::StringLiterals;

QList<StoreSelection> StoreSelection::available(AppFlavor flavor)
{
    switch (flavor) {
    case AppFlavor::Development:
        return {Development, ImportReview};
    case AppFlavor::SyncTest:
        return {SyncTestA, SyncTestB};
    case AppFlavor::Production:
        break;
    }
    return {Production};
}

StoreSelection StoreSelection::defaultSelection(AppFlavor flavor)
{
    // The order in available() decides the default: SyncTest gives SyncTestA. constFirst() needs a
    // list that is not empty, so each flavour must offer at least one selection.
    return available(flavor).constFirst();
}

StoreSelection StoreSelection::stored(const UserDefaults &defaults, AppFlavor flavor)
{
    const auto selection = fromRawValue(defaults.value(UserDefaults::selectedStore));
    // Valid text is not enough: "production" read by a Development build is not on offer there and
    // gives Development.
    if (selection && available(flavor).contains(*selection))
        return *selection;
    return defaultSelection(flavor);
}

void StoreSelection::store(UserDefaults &defaults) const
{
    defaults.setValue(UserDefaults::selectedStore, rawValue());
}

std::optional<StoreSelection> StoreSelection::fromRawValue(QStringView text)
{
    if (const auto value = enumFromRawValue<Value>(text))
        return StoreSelection(*value);
    return std::nullopt;
}

QString StoreSelection::rawValue() const
{
    return enumRawValue(m_value);
}

StoreEnvironment StoreSelection::environment() const
{
    switch (m_value) {
    case Development:
        return StoreEnvironment::Development;
    case ImportReview:
        return StoreEnvironment::ImportReview;
    // Both profiles share one environment; syncTestProfile() tells them apart.
    case SyncTestA:
    case SyncTestB:
        return StoreEnvironment::SyncTest;
    case Production:
        break;
    }
    return StoreEnvironment::Production;
}

QString StoreSelection::syncTestProfile() const
{
    if (m_value == SyncTestA)
        return u"A"_s;
    if (m_value == SyncTestB)
        return u"B"_s;
    return {};
}
