/*
 * Decides which of a card's values appear in which part of its header, turning blank texts into
 * absent values and keeping important flags apart from chips. Each method works its answer out
 * from the current fields, so nothing is cached that a changed field could leave outdated.
 */
#include "features/organisation/CardHeaderModel.h"

#include "domain/tags/ListRowTags.h"
#include "domain/values/DisplayText.h"

using namespace Qt::StringLiterals;

std::optional<QString> CardHeaderModel::shownTitleDetail() const
{
    if (!titleDetail)
        return std::nullopt;
    const QString trimmed = titleDetail->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString CardHeaderModel::shownTitle() const
{
    const auto detail = shownTitleDetail();
    return detail ? title + DisplayText::separator + *detail : title;
}

std::optional<CardHeaderModel::DetailLine> CardHeaderModel::detailLine() const
{
    // Facts are not trimmed: only an empty text counts as none.
    const QString shownFacts = facts.value_or(QString());
    if (shownFacts.isEmpty() && subtitle.isEmpty())
        return std::nullopt;
    return DetailLine{shownFacts, subtitle};
}

QList<AppliedTag> CardHeaderModel::chipTags() const
{
    QList<AppliedTag> result = tags.groups;
    for (const AppliedTag &flag : tags.flags) {
        // bannerFlags() delivers the important ones, so adding them here too would show them twice
        // on the card.
        if (!flag.definition.isImportantFlag())
            result.append(flag);
    }
    return result;
}

QList<AppliedTag> CardHeaderModel::bannerFlags() const
{
    return tags.importantFlags();
}

std::optional<TagColor> CardHeaderModel::markerColor() const
{
    return ListRowTags::color(tags.markers);
}
