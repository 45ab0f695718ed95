#pragma once

#include "domain/sections/SectionOwner.h"
#include "persistence/errors/CRMError.h"
#include "persistence/store/StoreValue.h"

#include <QtCore/QList>
#include <QtCore/QUuid>

#include <optional>

/** Small steps the trash reads share. */
namespace TrashStoreSupport {

/** The card the row belongs to; none when the row cannot name it, so nothing hides it. */
template <typename Row>
std::optional<SectionOwner> readableOwner(const Row &row)
{
    try {
        return row.storedOwner();
    } catch (const CRMError &) {
        return std::nullopt;
    }
}

/** Ids (or other values) as the values of an IN condition. */
template <typename Container>
QList<StoreValue> storeValues(const Container &values)
{
    return QList<StoreValue>(values.begin(), values.end());
}

template <typename T>
std::optional<QUuid> idOf(const T *row)
{
    return row ? row->id() : std::nullopt;
}

} // namespace TrashStoreSupport
