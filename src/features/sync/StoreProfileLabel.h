#pragma once

#include <QtCore/QString>

class StoreSelection;

/** The German name of a store profile, as the sync screens and the store switch show it. */
class StoreProfileLabel
{
public:
    StoreProfileLabel() = delete;

    /** For example "TEST-Profil B". */
    static QString text(StoreSelection selection);
};
