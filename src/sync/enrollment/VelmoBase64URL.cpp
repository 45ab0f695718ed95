/*
 * Hands invitation payload text to the shared strict Base64URL decoder.
 */
#include "sync/enrollment/VelmoBase64URL.h"

#include "base/text/StrictBase64.h"

std::optional<QByteArray> VelmoBase64URL::decode(QStringView text)
{
    return StrictBase64::decodeUrl(text);
}
