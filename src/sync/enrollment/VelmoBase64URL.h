#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringView>

#include <optional>

/** The Base64URL text of an invitation code's payload: "-" and "_", never "=". */
class VelmoBase64URL
{
public:
    VelmoBase64URL() = delete;

    /** None for the empty text and for anything that is not unpadded Base64URL. */
    static std::optional<QByteArray> decode(QStringView text);
};
