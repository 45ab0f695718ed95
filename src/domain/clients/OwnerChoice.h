#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

/** An entry of the owner picker. */
struct OwnerChoice
{
    QUuid id;
    QString label;

    friend bool operator==(const OwnerChoice &, const OwnerChoice &) = default;
};
