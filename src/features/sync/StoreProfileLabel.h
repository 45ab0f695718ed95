#pragma once

#include "persistence/stores/StoreSelection.h"

#include <QtCore/QString>

/** The German name of a store profile, the same wherever a screen names the open store. */
class StoreProfileLabel
{
public:
    StoreProfileLabel() = delete;

    static QString text(StoreSelection selection);
};
