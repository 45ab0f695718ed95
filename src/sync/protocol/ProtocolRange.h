#pragma once

#include <QtCore/QtGlobal>

class JsonObjectReader;

/** The protocol versions a server serves, oldest and newest. */
struct ProtocolRange
{
    qint64 minimum = 0;
    qint64 current = 0;

    static ProtocolRange fromJson(const JsonObjectReader &object);

    friend bool operator==(const ProtocolRange &, const ProtocolRange &) = default;
};
