#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

/** An entry of the pet picker of the visit form. */
struct PetChoice
{
    QUuid id;
    QString label;

    friend bool operator==(const PetChoice &, const PetChoice &) = default;
};
