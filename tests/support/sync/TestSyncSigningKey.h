#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

/** An Ed25519 key pair made for the test run, as a salon server signs its identity proof. */
class TestSyncSigningKey
{
public:
    TestSyncSigningKey();
    ~TestSyncSigningKey();
    TestSyncSigningKey(const TestSyncSigningKey &) = delete;
    TestSyncSigningKey &operator=(const TestSyncSigningKey &) = delete;

    /** The 32 raw public key bytes. */
    QByteArray publicKey() const;
    /** Standard Base64 of publicKey(), as invitations and enrollments carry it. */
    QString publicKeyBase64() const;
    /** The 64-byte signature over `message`. */
    QByteArray sign(const QByteArray &message) const;

private:
    struct Pair;
    std::unique_ptr<Pair> m_pair;
};
