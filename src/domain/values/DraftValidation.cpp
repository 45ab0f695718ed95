/*
 * Checks drafts and returns the problems as a list, where an empty list means nothing was found. A
 * missing original marks a new record and turns on the stricter checks. For visits the three
 * number texts are also parsed, and the numbers travel back beside the issues so that the caller
 * need not parse again.
 */
#include "domain/values/DraftValidation.h"

#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/sections/CustomSectionDraft.h"
#include "domain/values/Money.h"
#include "domain/values/TextInput.h"
#include "domain/visits/DurationInput.h"
#include "domain/visits/VisitDraft.h"

#include <algorithm>

namespace {

// A text the user left as loaded is not parsed, so stored data that would not parse never
// blocks saving the other fields.
template <typename Parse>
std::optional<qint64> parseIfChanged(bool changed, Parse parse, ValidationIssue issue,
                                     QList<ValidationIssue> &issues)
{
    // An absent number can mean unchanged, unreadable or left empty. Callers need the issues and
    // the original to tell these apart, and must not take it as a cleared value.
    if (!changed)
        return std::nullopt;
    try {
        return parse();
    } catch (const TandorError &) {
        // Only a TandorError becomes an issue; other exceptions pass on to the caller.
        issues.append(issue);
        return std::nullopt;
    }
}

} // namespace

QList<ValidationIssue> DraftValidation::validate(const ClientDraft &client,
                                                 const std::optional<ClientDraft> &original)
{
    QList<ValidationIssue> issues;
    if (TextInput::isBlank(client.displayName)) {
        // A new client needs a name, an existing one may not lose it, and one that was already
        // nameless can still be saved.
        if (!original)
            issues.append(ValidationIssue::ClientNameMissing);
        else if (!TextInput::isBlank(original->displayName))
            issues.append(ValidationIssue::ClientNameCleared);
    }

    const auto &rows = client.contacts;
    // For a stored row the value alone decides, whatever its label says. However many rows match,
    // the issue is added once.
    const bool storedRowCleared = std::any_of(rows.cbegin(), rows.cend(), [](const ContactDraft &row) {
        return row.isPersisted && TextInput::isBlank(row.value);
    });
    if (storedRowCleared)
        issues.append(ValidationIssue::ContactValueCleared);

    // A new row with both fields blank raises nothing; only a label without a value does.
    const bool newRowHalfFilled = std::any_of(rows.cbegin(), rows.cend(), [](const ContactDraft &row) {
        return !row.isPersisted && TextInput::isBlank(row.value) && !TextInput::isBlank(row.label);
    });
    if (newRowHalfFilled)
        issues.append(ValidationIssue::ContactValueMissing);
    return issues;
}

QList<ValidationIssue> DraftValidation::validate(const CustomSectionDraft &section)
{
    if (TextInput::isBlank(section.title))
        return {ValidationIssue::SectionTitleMissing};
    return {};
}

QList<ValidationIssue> DraftValidation::validate(const PetDraft &pet, bool isNew)
{
    // An existing pet without an owner passes.
    if (isNew && !pet.ownerID)
        return {ValidationIssue::OwnerMissing};
    return {};
}

DraftValidation::VisitResult DraftValidation::validate(const VisitDraft &visit,
                                                       const std::optional<VisitDraft> &original)
{
    VisitResult result;
    // A reference into the result, so issues added by the parsing below reach the caller.
    auto &issues = result.issues;
    if (!original && !visit.petID)
        issues.append(ValidationIssue::PetMissing);
    // Reported for a new visit or a date that was removed, not for a visit loaded without one.
    if (!visit.visitDate && (!original || original->visitDate))
        issues.append(ValidationIssue::VisitDateMissing);

    // The texts are compared, not the amounts: "5" edited to "5,00" counts as changed and is
    // parsed.
    result.parsed.amountCents = parseIfChanged(
        !original || visit.amountText != original->amountText,
        [&] { return Money::parseCents(visit.amountText); }, ValidationIssue::AmountInvalid, issues);
    result.parsed.tipCents = parseIfChanged(
        !original || visit.tipText != original->tipText,
        [&] { return Money::parseCents(visit.tipText); }, ValidationIssue::TipInvalid, issues);
    result.parsed.durationMinutes = parseIfChanged(
        !original || visit.duration != original->duration,
        [&] {
            return DurationInput::parseMinutes(visit.duration.hoursText, visit.duration.minutesText);
        },
        ValidationIssue::DurationInvalid, issues);
    return result;
}
