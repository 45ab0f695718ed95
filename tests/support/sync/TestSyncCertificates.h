#pragma once

#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>

/** A throw-away CA and leaves it signed, made fresh for each run of the tests. */
class TestSyncCertificates
{
public:
    enum class Leaf {
        /** For 127.0.0.1 and localhost, valid now. */
        valid,
        /** For 127.0.0.1 and localhost, expired yesterday. */
        expired,
        /** Valid now, but for another host only. */
        otherHost,
    };

    TestSyncCertificates();

    const QSslCertificate &ca() const { return m_ca; }
    const QSslCertificate &leaf(Leaf leaf) const;
    /** The private key of every leaf. */
    const QSslKey &leafKey() const { return m_leafKey; }

    /** A certificate's DER digest as the pinned anchors write it. */
    static QString sha256(const QSslCertificate &certificate);

private:
    QSslCertificate m_ca;
    QSslCertificate m_valid;
    QSslCertificate m_expired;
    QSslCertificate m_otherHost;
    QSslKey m_leafKey;
};
