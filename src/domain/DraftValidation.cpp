/*
 * Checks drafts and returns the issues found, an empty list when there are none. The client check
 * can report several issues at once, the section and pet checks at most one.
 */
#include "domain/DraftValidation.h"

#include "domain/ClientDraft.h"
#include "domain/CustomSectionDraft.h"
#include "domain/PetDraft.h"
#include "domain/TextInput.h"

#include <algorithm>

QList<ValidationIssue> DraftValidation::validate(const ClientDraft &client,
                                                 const std::optional<ClientDraft> &original)
{
    QList<ValidationIssue> issues;
    if (TextInput::isBlank(client.displayName)) {
        // A new client needs a name. An existing one may not lose its name, but one whose name was
        // blank before can still be edited.
        if (!original)
            issues.append(ValidationIssue::ClientNameMissing);
        else if (!TextInput::isBlank(original->displayName))
            issues.append(ValidationIssue::ClientNameCleared);
    }

    const auto &rows = client.contacts;
    const bool storedRowCleared = std::any_of(rows.cbegin(), rows.cend(), [](const ContactDraft &row) {
        return row.isPersisted && TextInput::isBlank(row.value);
    });
    // Reported once, however many stored rows were emptied.
    if (storedRowCleared)
        issues.append(ValidationIssue::ContactValueCleared);

    const bool newRowHalfFilled = std::any_of(rows.cbegin(), rows.cend(), [](const ContactDraft &row) {
        // A new row left wholly blank passes; only a label without a value is an issue.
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
