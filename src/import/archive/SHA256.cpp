#include "import/archive/SHA256.h"

#include <QtCore/QCryptographicHash>

#include <openssl/evp.h>

namespace SHA256 {

QString hexDigest(QByteArrayView data)
{
    // OpenSSL uses the processor's SHA instructions where there are any: several times faster
    // than Qt's own implementation over an export of hundreds of megabytes.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), size_t(data.size()), digest, &length, EVP_sha256(), nullptr) == 1)
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), qsizetype(length)).toHex());
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

} // namespace SHA256
