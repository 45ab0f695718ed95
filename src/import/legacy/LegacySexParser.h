#pragma once

#include "domain/pets/PetSex.h"

#include <QtCore/QString>

/** Reads the sex cell ("m", "weiblich", "Rüde", ...); anything else is unknown. */
class LegacySexParser
{
public:
    LegacySexParser() = delete;

    static PetSex sex(const QString &text);
};
