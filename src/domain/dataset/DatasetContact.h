#pragma once

#include "domain/clients/ContactKind.h"

#include <QtCore/QString>

/** One contact of a client in the in-memory snapshot. */
struct DatasetContact
{
    ContactKind kind = ContactKindValue::Other;
    /** As typed, not normalised. */
    QString value;

    friend bool operator==(const DatasetContact &, const DatasetContact &) = default;
};
