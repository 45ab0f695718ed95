#pragma once

#include "domain/statistics/CardSummary.h"
#include "domain/tags/CardTags.h"

#include <QtCore/QString>

#include <optional>

/** What the head of a client, pet or visit card shows, and how it is split up. */
struct CardHeaderModel
{
    QString title;
    /** A second name after the title, e.g. the pet's breed. */
    std::optional<QString> titleDetail;
    /** A line of facts under the title. */
    std::optional<QString> facts;
    /** Shown dimmed after the facts. */
    QString subtitle;
    /** The symbol of the card's kind. */
    QString systemImage;
    CardTags tags;
    /** Absent on visit cards. */
    std::optional<CardSummary> summary;

    /** Chips shown before the overflow button. */
    static constexpr int visibleChips = 6;

    struct DetailLine
    {
        /** Empty when only the subtitle is shown. */
        QString facts;
        /** Empty when only the facts are shown. */
        QString subtitle;

        friend bool operator==(const DetailLine &, const DetailLine &) = default;
    };

    /** The trimmed detail; none when it is blank. */
    std::optional<QString> shownTitleDetail() const;
    /** The title, and " · " with the detail when there is one. */
    QString shownTitle() const;
    /** None when there are neither facts nor a subtitle. */
    std::optional<DetailLine> detailLine() const;
    /** Groups, then the card's own flags that are not important; never markers or inherited flags. */
    QList<AppliedTag> chipTags() const;
    /** Important flags, own ones first; they show in the banner instead of the chip row. */
    QList<AppliedTag> bannerFlags() const;
    /** The colour of the first colour marker. */
    std::optional<TagColor> markerColor() const;
};
