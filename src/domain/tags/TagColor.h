#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QList>

enum class TagColorValue { Red, Orange, Yellow, Green, Teal, Blue, Purple, Gray };

template <>
struct EnumTexts<TagColorValue>
{
    static constexpr std::pair<TagColorValue, const char *> table[] = {
        {TagColorValue::Red, "red"},       {TagColorValue::Orange, "orange"},
        {TagColorValue::Yellow, "yellow"}, {TagColorValue::Green, "green"},
        {TagColorValue::Teal, "teal"},     {TagColorValue::Blue, "blue"},
        {TagColorValue::Purple, "purple"}, {TagColorValue::Gray, "gray"},
    };
};

/** Colour of a tag chip or colour marker; unknown colour texts are kept and written back. */
class TagColor : public OpenEnum<TagColor, TagColorValue>
{
public:
    using OpenEnum::OpenEnum;

    QString germanLabel() const;

    /** The colours offered when a definition is created or edited. */
    static QList<TagColor> palette();
};
