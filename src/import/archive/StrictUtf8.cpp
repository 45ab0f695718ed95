#include "import/archive/StrictUtf8.h"

#include <QtCore/QStringDecoder>

std::optional<QString> decodeStrictUtf8(QByteArrayView bytes)
{
    // Stateless: an incomplete sequence at the end counts as invalid instead of being held back.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
