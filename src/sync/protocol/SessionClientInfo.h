#pragma once

#include <QtCore/QString>

class JsonObjectReader;
class JsonObjectWriter;

/** The short description of this program that a session request carries. */
struct SessionClientInfo
{
    QString app;
    QString build;
    QString platform;

    /** This program: its release version and build number, "?" for either the build lacks. */
    static SessionClientInfo current();
    /** The info of a program with these texts; an empty one becomes "?". */
    static SessionClientInfo describing(const QString &app, const QString &build);

    JsonObjectWriter toJson() const;
    static SessionClientInfo fromJson(const JsonObjectReader &object);

    friend bool operator==(const SessionClientInfo &, const SessionClientInfo &) = default;
};
