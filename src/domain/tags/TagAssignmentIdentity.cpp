/*
 * Computes version 5 UUIDs from a namespace and a name, and uses them to give a definition on a
 * card its assignment id. Nothing random or time-based goes in, so equal input gives equal ids.
 */
#include "domain/tags/TagAssignmentIdentity.h"

#include "base/text/UuidText.h"
#include "domain/sections/SectionOwner.h"
#include "domain/sync/SyncEntityType.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QtEndian>

#include <cstring>

using namespace Qt::StringLiterals;

QUuid TagAssignmentIdentity::namespaceUuid()
{
    static const QUuid ns(u"6B3F2E1A-4C5D-5E6F-8A7B-9C0D1E2F3A4B"_s);
    return ns;
}

QUuid TagAssignmentIdentity::uuidV5(const QUuid &nameSpace, const QString &name)
{
    // Ids are derived for thousands of rows at a time: the namespace and the digest stay in
    // stack buffers instead of byte arrays of their own.
    char space[16];
    // The first three UUID fields are host-order integers; hashing needs them in network byte
    // order on every platform, or ids would differ between machines.
    qToBigEndian(nameSpace.data1, space);
    qToBigEndian(nameSpace.data2, space + 4);
    qToBigEndian(nameSpace.data3, space + 6);
    std::memcpy(space + 8, nameSpace.data4, 8);
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    sha1.addData(QByteArrayView(space, 16));
    sha1.addData(name.toUtf8());
    char bytes[16];
    // SHA-1 yields 20 bytes; a UUID takes the first 16.
    std::memcpy(bytes, sha1.resultView().data(), 16);
    // The high half becomes version 5 and the low half stays: 0xAB turns into 0x5B.
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(QByteArrayView(bytes, 16));
}

QUuid TagAssignmentIdentity::id(const QUuid &definitionID, const SectionOwner &owner)
{
    return uuidV5(namespaceUuid(), uuidUpperText(definitionID) + u'|'
                                       + enumRawValue(owner.entityType()) + u'|'
                                       + uuidUpperText(owner.id()));
}
