#include "sync/fields/TrashFieldNames.h"

using namespace Qt::StringLiterals;

const QSet<QString> &TrashFieldNames::updatable()
{
    static const QSet<QString> names{u"state"_s, u"deletedAt"_s, u"restoredAt"_s};
    return names;
}
