#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QString>

#include <optional>

struct LegacyBackfillApplyResult;
struct LegacyFactItem;
class CalendarDate;
class PetFactStatus;

/** The sentences of the backfill page that depend on nothing but their arguments. */
class LegacyBackfillTexts
{
public:
    LegacyBackfillTexts() = delete;

    struct Badge
    {
        QString text;
        QString symbolName;
        StatusTone tone = StatusTone::Neutral;

        friend bool operator==(const Badge &, const Badge &) = default;
    };

    static QString pageTitle();
    static QString noPetName();
    /** The pet's name or "Tier ohne Namen". */
    static QString petName(const std::optional<QString> &name);
    /** The day in German form or "ohne Datum". */
    static QString date(const std::optional<CalendarDate> &day);
    /** Pet name, " · Besuch " and the date. */
    static QString rowTitle(const LegacyFactItem &item);
    /** "Gewicht „raw“ → " and the weight with its qualifier word, or "nicht erkannt". */
    static QString reviewWeightLine(const LegacyFactItem &item);
    /** "Gewicht „raw“", and " → " with the weight when there is one. */
    static QString doneWeightLine(const LegacyFactItem &item);
    static Badge doneBadge(const std::optional<PetFactStatus> &existing);

    /** "N Eintrag wartet …" or "N Einträge warten …". */
    static QString waitingText(int open);
    /** "N Angabe(n) übernommen · M nicht übernommen". */
    static QString summaryText(int applied, int rejected);
    /** What held-back and unreadable items leave behind once nothing else is to do. */
    static QString leftBehindText(int count);
    static QString unreadableReason();
    static QString localOnlyRejectionsNote();
    static QString statusFooter();
    static QString openHeader(int count);
    static QString openFooter();
    static QString doneLabel(int count);
    /** The done items are on the server only when a server exists and took every change. */
    static QString doneFooter(bool transmitted, bool hasServer);
    /** The written counts; the transfer sentence only where a server will get them. */
    static QString resultText(const LegacyBackfillApplyResult &result, bool hasServer);

    static QString readyHeader();
    static QString readyFooter();
    static QString furtherFactsLabel();
    static QString applyButton();
    static QString confirmQuestion();
    /** Says only what the apply will do: transfer with a server, rejections where written. */
    static QString confirmMessage(bool hasServer, int recordableRejections, int localRejections);
    static QString confirmTitle(int plannedFacts, int recordableRejections);
    static QString cancel();
};
