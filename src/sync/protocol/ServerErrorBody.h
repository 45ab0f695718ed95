#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class JsonObjectReader;

/** The body the server may attach to a refused request: {"error": {"code": "..."}}. */
struct ServerErrorBody
{
    struct Detail
    {
        /** The reason code of the refusal. */
        QString code;

        friend bool operator==(const Detail &, const Detail &) = default;
    };

    Detail error;

    static ServerErrorBody fromJson(const JsonObjectReader &object);
    static ServerErrorBody decode(const QByteArray &utf8);

    friend bool operator==(const ServerErrorBody &, const ServerErrorBody &) = default;
};
