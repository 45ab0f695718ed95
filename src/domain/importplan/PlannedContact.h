/*
 * Holds one contact that a planned client gains, with phone as the kind unless set otherwise.
 */
#pragma once

#include "domain/clients/ContactKind.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

struct PlannedContact
{
    QUuid id;
    ContactKind kind = ContactKindValue::Phone;
    /** The contact as written. */
    QString rawValue;

    friend bool operator==(const PlannedContact &, const PlannedContact &) = default;
};
