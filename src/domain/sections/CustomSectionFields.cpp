/*
 * Makes a new section's values from the form's draft and names the stored fields, including owner
 * and position, which the draft does not carry.
 */
#include "domain/sections/CustomSectionFields.h"

#include "domain/sections/CustomSectionDraft.h"

using namespace Qt::StringLiterals;

CustomSectionFields CustomSectionFields::fromDraft(const CustomSectionDraft &draft)
{
    return {draft.title.trimmed(), draft.text.trimmed()};
}

const QStringList &CustomSectionFields::allFieldNames()
{
    static const QStringList names{u"ownerType"_s, u"ownerID"_s,   u"title"_s,
                                   u"text"_s,      u"sortIndex"_s, u"isDemoRecord"_s};
    return names;
}
