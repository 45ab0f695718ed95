#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QList>

enum class TagKindValue { Group, Flag, Marker };

template <>
struct EnumTexts<TagKindValue>
{
    static constexpr std::pair<TagKindValue, const char *> table[] = {
        {TagKindValue::Group, "group"},
        {TagKindValue::Flag, "flag"},
        {TagKindValue::Marker, "marker"},
    };
};

/** Group, flag or colour marker; unknown kind texts are kept and written back. */
class TagKind : public OpenEnum<TagKind, TagKindValue>
{
public:
    using OpenEnum::OpenEnum;

    QString germanLabel() const;

    /** The kinds a new definition may have, in the order the list filters use. */
    static QList<TagKind> creatableCases();
    /** The kinds the tag settings page lists; markers are set from the cards. */
    static QList<TagKind> managedCases();
};
