#pragma once

#include "domain/intake/IntakeCandidateCard.h"
#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

struct IntakeDecision;
struct IntakeListItem;
struct VisitRecord;

/**
 * What happens next with one booking, in German: the status card at the top of the intake
 * card. Pure computation on the list item and the linked visit (when that visit is on this
 * device); nothing here reads the store or fails.
 */
struct IntakeNextStep
{
    enum class Kind { Waiting, Automatic, Assign, Problem, Complete, Done, Closed };

    struct Action
    {
        enum class Kind { CompleteVisit, OpenVisit, Retry, Dismiss };

        Kind kind = Kind::Retry;
        /** The visit of CompleteVisit and OpenVisit; null for the others. */
        QUuid visitID;

        static Action completeVisit(const QUuid &visitID) { return {Kind::CompleteVisit, visitID}; }
        static Action openVisit(const QUuid &visitID) { return {Kind::OpenVisit, visitID}; }
        static Action retry() { return {Kind::Retry, {}}; }
        static Action dismiss() { return {Kind::Dismiss, {}}; }

        friend bool operator==(const Action &, const Action &) = default;
    };

    Kind kind = Kind::Done;
    QString title;
    /** Symbol name, as the app's icon lookup knows it. */
    QString systemImage;
    StatusTone tone = StatusTone::Neutral;
    std::optional<QString> reason;
    QString detail;
    /** The server's refusal of the last decision, in German. */
    std::optional<QString> refusalReason;
    /** Empty visit fields: "Dauer", "Betrag", "Zahlungsart", in this order. */
    QStringList missing;
    QStringList alsoToCheck;
    QList<Action> actions;

    /** `visit` is the linked visit as loaded for the card; none when it is not on this device. */
    static IntakeNextStep make(const IntakeListItem &item, const std::optional<VisitRecord> &visit);
    /** The kind of candidate card the server's reason code points to. */
    static std::optional<IntakeCandidateCard::Kind> preferredCandidate(const std::optional<QString> &reasonCode);
    /** The detail sentence of the assignment step. */
    static QString hint(const std::optional<QString> &reasonCode, const std::optional<QString> &customerName);
    /** The German label of a stored decision, "–" for none. */
    static QString decisionLabel(const std::optional<IntakeDecision> &decision);

    friend bool operator==(const IntakeNextStep &, const IntakeNextStep &) = default;
};
