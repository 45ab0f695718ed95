/*
 * Defines the two importance levels, the raw texts they are matched with and the list offered for
 * selection. Texts outside the table remain unrecognised values of TagImportance and are not
 * selectable.
 */
#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QList>

enum class TagImportanceValue { Hint, Important };

template <>
struct EnumTexts<TagImportanceValue>
{
    static constexpr std::pair<TagImportanceValue, const char *> table[] = {
        {TagImportanceValue::Hint, "hint"},
        {TagImportanceValue::Important, "important"},
    };
};

/** Importance of a flag; important flags show in the card's banner. */
class TagImportance : public OpenEnum<TagImportance, TagImportanceValue>
{
public:
    using OpenEnum::OpenEnum;

    /* Least important first. */
    static QList<TagImportance> selectableCases()
    {
        return {TagImportanceValue::Hint, TagImportanceValue::Important};
    }
};
