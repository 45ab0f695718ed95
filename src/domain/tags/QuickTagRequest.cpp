/*
 * Joins kind, card type and upper-case card UUID with hyphens; ownerName never enters the id.
 */
#include "domain/tags/QuickTagRequest.h"

using namespace Qt::StringLiterals;

QString QuickTagRequest::id() const
{
    return kind.rawValue() + u'-' + enumRawValue(owner.entityType()) + u'-'
        + owner.id().toString(QUuid::WithoutBraces).toUpper();
}
