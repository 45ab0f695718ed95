#include "base/hash/Sha256.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QIODevice>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace Sha256 {

namespace {

// OpenSSL set up at the program's start, before any work thread: at exit it is then torn down
// after those threads have ended, so the state they kept in it is freed.
const bool openSslReady = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;

// Fetched once and kept for the program's life: EVP_sha256() is looked up in OpenSSL's provider
// store, under its locks, for every digest, which costs more than hashing a short request does.
const EVP_MD *const sha256Method = EVP_MD_fetch(nullptr, "SHA256", nullptr);

const EVP_MD *sha256()
{
    return sha256Method ? sha256Method : EVP_sha256();
}

QString sha256Hex(const unsigned char *digest, unsigned int length)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), qsizetype(length)).toHex());
}

} // namespace

QString hexDigest(QByteArrayView data)
{
    // OpenSSL uses the processor's SHA instructions where there are any: several times faster
    // than Qt's own implementation over an export of hundreds of megabytes.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), size_t(data.size()), digest, &length, sha256(), nullptr) == 1)
        return sha256Hex(digest, length);
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

std::optional<QString> hexDigest(QIODevice &device, qint64 chunkBytes,
                                 const std::function<void(qint64 done)> &progress)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    QCryptographicHash fallback(QCryptographicHash::Sha256);
    const bool openSSL = context && EVP_DigestInit_ex(context.get(), sha256(), nullptr) == 1;

    QByteArray buffer(chunkBytes, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 read = device.read(buffer.data(), chunkBytes);
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        if (!openSSL)
            fallback.addData(QByteArrayView(buffer.constData(), read));
        else if (EVP_DigestUpdate(context.get(), buffer.constData(), size_t(read)) != 1)
            return std::nullopt;
        done += read;
        if (progress)
            progress(done);
    }
    if (!openSSL)
        return QString::fromLatin1(fallback.result().toHex());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    return sha256Hex(digest, length);
}

} // namespace Sha256
