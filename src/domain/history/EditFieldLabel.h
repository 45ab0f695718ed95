#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QString>

/** German labels of payload field names, for edit conflicts and the change history. */
class EditFieldLabel
{
public:
    EditFieldLabel() = delete;

    /**
     * The label of the field for the entity kind; "contact." names a field of a client's
     * contact. A name without a label comes back unchanged. Names compare exactly.
     */
    static QString german(const QString &field, SyncEntityType entity);
};
