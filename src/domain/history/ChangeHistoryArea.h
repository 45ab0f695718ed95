#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QStringView>

#include <optional>

/** The part of the data set a history entry belongs to. The raw value is the case name. */
class ChangeHistoryArea
{
public:
    enum Value { Clients, Pets, Visits, Organisation, Intake, Shop, Trash, Other };

    constexpr ChangeHistoryArea(Value value) : m_value(value) {}

    constexpr Value value() const { return m_value; }
    QString rawValue() const;
    /** Exact case name; anything else gives none. */
    static std::optional<ChangeHistoryArea> fromRawValue(QStringView text);

    /** In case order. */
    static QList<ChangeHistoryArea> allCases();
    /** Every area but the shop, which is never offered in the area menu. */
    static QList<ChangeHistoryArea> selectable();

    /** The area of an entity kind's wire name; unknown text belongs to other. */
    static ChangeHistoryArea of(QStringView entityType);

    friend constexpr bool operator==(ChangeHistoryArea, ChangeHistoryArea) = default;
    friend size_t qHash(ChangeHistoryArea area, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(area.m_value), seed);
    }

private:
    Value m_value;
};

template <>
struct EnumTexts<ChangeHistoryArea::Value>
{
    static constexpr std::pair<ChangeHistoryArea::Value, const char *> table[] = {
        {ChangeHistoryArea::Clients, "clients"},
        {ChangeHistoryArea::Pets, "pets"},
        {ChangeHistoryArea::Visits, "visits"},
        {ChangeHistoryArea::Organisation, "organisation"},
        {ChangeHistoryArea::Intake, "intake"},
        {ChangeHistoryArea::Shop, "shop"},
        {ChangeHistoryArea::Trash, "trash"},
        {ChangeHistoryArea::Other, "other"},
    };
};
