#include "domain/tags/TagAssignmentIdentity.h"

#include "base/text/UuidText.h"
#include "domain/sections/SectionOwner.h"
#include "domain/sync/SyncEntityType.h"

#include <QtCore/QCryptographicHash>

using namespace Qt::StringLiterals;

QUuid TagAssignmentIdentity::namespaceUuid()
{
    static const QUuid ns(u"6B3F2E1A-4C5D-5E6F-8A7B-9C0D1E2F3A4B"_s);
    return ns;
}

QUuid TagAssignmentIdentity::uuidV5(const QUuid &nameSpace, const QString &name)
{
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    sha1.addData(nameSpace.toRfc4122());
    sha1.addData(name.toUtf8());
    QByteArray bytes = sha1.result().left(16);
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

QUuid TagAssignmentIdentity::id(const QUuid &definitionID, const SectionOwner &owner)
{
    return uuidV5(namespaceUuid(), uuidUpperText(definitionID) + u'|'
                                       + enumRawValue(owner.entityType()) + u'|'
                                       + uuidUpperText(owner.id()));
}
