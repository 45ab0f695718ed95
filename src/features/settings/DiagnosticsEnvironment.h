#pragma once

#include <QtCore/QString>

/** The two diagnostics facts that come from the running program and its system. */
class DiagnosticsEnvironment
{
public:
    DiagnosticsEnvironment() = delete;

    /** "<version> (<build number>)". */
    static QString appVersion();
    /** The system's name, its kernel and the processor architecture, joined by " · ". */
    static QString system();
};
