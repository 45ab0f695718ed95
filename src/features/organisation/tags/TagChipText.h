#pragma once

#include "domain/tags/TagScope.h"

#include <QtCore/QString>

#include <optional>

struct AppliedTag;

/** The texts of tag chips, the chip row's overflow button and flag banner boxes. */
class TagChipText
{
public:
    TagChipText() = delete;

    /** "Hinweis vom Kunden", "Hinweis zum Tier"; none for a card's own tags. */
    static std::optional<QString> inheritedNote(const std::optional<TagScope> &inheritedFrom);
    /** Tool tip and accessible name of a chip: what it is, where it comes from, its note. */
    static QString helpText(const AppliedTag &tag);
    /** The accessible name of a flag's banner box. */
    static QString bannerLabel(const AppliedTag &tag);

    /** How many of total chips the overflow button stands for. */
    static qsizetype hiddenCount(qsizetype total, int visible);
    /** "+3" */
    static QString overflowTitle(qsizetype hidden);
    /** "3 weitere Markierungen" */
    static QString overflowAccessibleName(qsizetype hidden);
    static QString overflowHelp();
};
