/*
 * Writes the user's answers as one JSON object under "choices" and reads them back from that key;
 * remarkKey builds remark keys, so page "p1" gives "remark|p1".
 */
#include "domain/importplan/ImportDecisions.h"

#include "base/json/JsonFormHelpers.h"

using namespace Qt::StringLiterals;

QString ImportDecisions::remarkKey(const QString &pageID)
{
    return u"remark|"_s + pageID;
}

JsonObjectWriter ImportDecisions::toJson() const
{
    JsonObjectWriter object;
    object.setObject(u"choices", JsonFormHelpers::stringMap(choices));
    return object;
}

ImportDecisions ImportDecisions::fromJson(const JsonObjectReader &object)
{
    return {JsonFormHelpers::stringMap(object.requireObject(u"choices"))};
}
