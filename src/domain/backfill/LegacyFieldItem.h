#pragma once

#include "base/text/EnumText.h"
#include "domain/backfill/LegacyFieldOutcome.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

/** An information-only comparison of breed, sex or phone numbers. */
struct LegacyFieldItem
{
    enum class Field { Breed, Sex, Phone };

    Field field = Field::Breed;
    /** The pet for breed and sex, the client for phone. */
    std::optional<QUuid> ownerID;
    /** Breed and sex only. */
    std::optional<QString> petName;
    QStringList sourceKeys;
    LegacyFieldOutcome outcome;

    friend bool operator==(const LegacyFieldItem &, const LegacyFieldItem &) = default;
};

template <>
struct EnumTexts<LegacyFieldItem::Field>
{
    static constexpr std::pair<LegacyFieldItem::Field, const char *> table[] = {
        {LegacyFieldItem::Field::Breed, "breed"},
        {LegacyFieldItem::Field::Sex, "sex"},
        {LegacyFieldItem::Field::Phone, "phone"},
    };
};
