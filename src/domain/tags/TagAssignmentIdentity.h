#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

class SectionOwner;

/**
 * Name-based (version 5) identifiers. Every device derives the same id from the same
 * namespace and name, so records created on two devices meet under one id.
 */
class TagAssignmentIdentity
{
public:
    TagAssignmentIdentity() = delete;

    static QUuid namespaceUuid();

    /** RFC 4122 version 5: SHA-1 over the namespace bytes followed by the UTF-8 name. */
    static QUuid uuidV5(const QUuid &nameSpace, const QString &name);

    /** The one assignment id of a definition on a card, so re-tagging reuses its row. */
    static QUuid id(const QUuid &definitionID, const SectionOwner &owner);
};
