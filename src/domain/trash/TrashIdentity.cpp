/*
 * Hashes a card's kind and id text into a name-based UUID; changing the namespace, separator or
 * letter case would change every entry id.
 */
#include "domain/trash/TrashIdentity.h"

#include "base/text/UuidText.h"
#include "domain/tags/TagAssignmentIdentity.h"

using namespace Qt::StringLiterals;

QUuid TrashIdentity::namespaceUuid()
{
    static const QUuid ns(u"9B7A5C2E-1D3F-5A4B-8C6D-0E1F2A3B4C5D"_s);
    return ns;
}

QUuid TrashIdentity::entryID(TrashRootType root, const QUuid &id)
{
    return TagAssignmentIdentity::uuidV5(namespaceUuid(),
                                         enumRawValue(root) + u'|' + uuidUpperText(id));
}
