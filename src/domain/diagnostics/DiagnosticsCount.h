#pragma once

#include <QtCore/QString>

/** One labelled number of the open store, as the diagnostics list and report show it. */
struct DiagnosticsCount
{
    QString label;
    qint64 value = 0;

    friend bool operator==(const DiagnosticsCount &, const DiagnosticsCount &) = default;
};
