#pragma once

#include "base/text/EnumText.h"
#include "domain/sync/StoreEnvironment.h"
#include "persistence/stores/AppFlavor.h"

#include <QtCore/QList>
#include <QtCore/QString>

class UserDefaults;

/** The user's choice of store, kept in the user defaults. */
class StoreSelection
{
public:
    enum Value { Development, ImportReview, SyncTestA, SyncTestB, Production };

    constexpr StoreSelection(Value value) : m_value(value) {}

    /** The selections a build of this flavour offers, in menu order. */
    static QList<StoreSelection> available(AppFlavor flavor);
    static StoreSelection defaultSelection(AppFlavor flavor);
    /**
     * The stored selection when it is one this flavour offers, else the flavour's default.
     * Never writes.
     */
    static StoreSelection stored(const UserDefaults &defaults, AppFlavor flavor);
    void store(UserDefaults &defaults) const;

    static std::optional<StoreSelection> fromRawValue(QStringView text);
    QString rawValue() const;

    Value value() const { return m_value; }
    StoreEnvironment environment() const;
    /** "A" or "B" for the sync-test selections, empty otherwise. */
    QString syncTestProfile() const;

    friend bool operator==(StoreSelection, StoreSelection) = default;
    friend size_t qHash(StoreSelection selection, size_t seed = 0) noexcept
    {
        return ::qHash(selection.rawValue(), seed);
    }

private:
    Value m_value;
};

template <>
struct EnumTexts<StoreSelection::Value>
{
    static constexpr std::pair<StoreSelection::Value, const char *> table[] = {
        {StoreSelection::Development, "development"},
        {StoreSelection::ImportReview, "importReview"},
        {StoreSelection::SyncTestA, "syncTestA"},
        {StoreSelection::SyncTestB, "syncTestB"},
        {StoreSelection::Production, "production"},
    };
};
