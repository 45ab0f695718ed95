#pragma once

#include <QtCore/QString>

/** A version that the update machinery offers. */
struct AvailableUpdate
{
    /** As shown to users, e.g. "2.1". */
    QString displayVersion;
    /** The machine-readable build number, e.g. "214". */
    QString build;

    /** The text of the reminder alert "Neue Version verfügbar". */
    QString message(const QString &installed) const;

    friend bool operator==(const AvailableUpdate &, const AvailableUpdate &) = default;
};
