/*
 * Joins the field's raw value and the source key, as in "rasse|K1", so one row's columns get
 * distinct ids.
 */
#include "domain/backfill/LegacyFactItem.h"

QString LegacyFactItem::id() const
{
    return enumRawValue(field) + u'|' + sourceKey;
}
