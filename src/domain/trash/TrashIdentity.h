#pragma once

#include "domain/trash/TrashRootType.h"

#include <QtCore/QUuid>

/** A card keeps one trash entry id for its whole life, on every device. */
class TrashIdentity
{
public:
    TrashIdentity() = delete;

    static QUuid namespaceUuid();
    static QUuid entryID(TrashRootType root, const QUuid &id);
};
