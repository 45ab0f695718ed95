#pragma once

#include "domain/values/ValidationIssue.h"
#include "domain/visits/ParsedVisitInput.h"

#include <QtCore/QList>

#include <optional>

struct ClientDraft;
struct CustomSectionDraft;
struct PetDraft;
struct VisitDraft;

/**
 * Checks drafts before the repository stores them. Where a baseline is given, only what the
 * user changed raises an issue: data that was already empty or unreadable does not block saving.
 */
class DraftValidation
{
public:
    DraftValidation() = delete;

    /** original: the draft the form loaded when editing; absent when creating. */
    static QList<ValidationIssue> validate(const ClientDraft &client,
                                           const std::optional<ClientDraft> &original);
    static QList<ValidationIssue> validate(const CustomSectionDraft &section);
    static QList<ValidationIssue> validate(const PetDraft &pet, bool isNew);

    struct VisitResult
    {
        QList<ValidationIssue> issues;
        /** What the checks parsed, for building the stored values from the very same input. */
        ParsedVisitInput parsed;
    };
    /** All checks run; amount, tip and duration are parsed only when new or changed. */
    static VisitResult validate(const VisitDraft &visit, const std::optional<VisitDraft> &original);
};
