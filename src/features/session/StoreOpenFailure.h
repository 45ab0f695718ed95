#pragma once

#include <QtCore/QString>

/** Why no store is open, as the error screen shows it. */
struct StoreOpenFailure
{
    /** A German sentence, shown unchanged. */
    QString message;
    /** Where the store was looked for. */
    QString locationDescription;
    /** Set when the store's folder was moved aside and lies, whole, where the message says. */
    bool setAside = false;

    friend bool operator==(const StoreOpenFailure &, const StoreOpenFailure &) = default;
};
