#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

class QSslCertificate;

/** The pinned trust of one transport: the SHA-256 digests of the certificates it trusts. */
class SyncPinnedTrust
{
public:
    /** Digests as 64 lower-case hex digits, used exactly as given. */
    explicit SyncPinnedTrust(const QList<QString> &anchorsSHA256);

    bool isEmpty() const { return m_anchors.isEmpty(); }

    /**
     * True when the chain (leaf first) holds a pinned certificate and verifies with the pinned
     * certificates of the chain as its only roots, for `host` (a name or an IP address) and now.
     */
    bool accepts(const QList<QSslCertificate> &chain, const QString &host) const;

    static QString digest(const QSslCertificate &certificate);

private:
    bool verifies(const QList<QSslCertificate> &chain, const QString &host) const;

    QSet<QString> m_anchors;
    /**
     * Chains (with their host) that verified, each until the first of its certificates expires:
     * every request shows the same chain, and parsing it anew costs more than its handshake.
     */
    mutable QHash<QByteArray, std::pair<QDateTime, QDateTime>> m_verified;
};
