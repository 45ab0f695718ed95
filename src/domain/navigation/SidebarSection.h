#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <optional>

/** One section of the main window's sidebar. The raw value is the case name. */
class SidebarSection
{
public:
    // In sidebar order.
    enum Value {
        Overview,
        Clients,
        Pets,
        Visits,
        BookingIntake,
        Shop,
        Statistics,
        ImportReview,
        Settings,
        Trash,
    };

    constexpr SidebarSection(Value value)
        : m_value(value)
    {
    }

    constexpr Value value() const { return m_value; }

    static QList<SidebarSection> allCases();
    /** Exact, case-sensitive case name; anything else gives no section. */
    static std::optional<SidebarSection> fromRawValue(QStringView text);
    QString rawValue() const;
    QString id() const { return rawValue(); }

    QString title() const;
    /** A symbol name for SymbolIcon. */
    QString systemImage() const;
    /** Clients, pets, visits and booking intake show a list beside the card; the rest are pages. */
    bool hasListColumn() const;

    /**
     * The sections the sidebar lists for a store environment, in order. The shop is switched
     * off in this product, so it is never listed whatever `shopOpen` says; the trash has its
     * own entry below the list.
     */
    static QList<SidebarSection> visible(StoreEnvironment environment, std::optional<bool> shopOpen);

    friend constexpr bool operator==(SidebarSection, SidebarSection) = default;
    friend size_t qHash(SidebarSection section, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(section.m_value), seed);
    }

private:
    Value m_value;
};

Q_DECLARE_METATYPE(SidebarSection)
