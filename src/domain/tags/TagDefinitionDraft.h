#pragma once

#include "domain/tags/TagDefinitionRecord.h"

#include <optional>

/** State of the definition editor; equality tells whether there are unsaved changes. */
struct TagDefinitionDraft
{
    /** A new definition of that kind, for every scope. */
    explicit TagDefinitionDraft(const TagKind &kind);
    /** Editing a stored definition. */
    explicit TagDefinitionDraft(const TagDefinitionRecord &record);

    TagKind kind;
    /** As typed. */
    QString name;
    std::optional<TagColor> color;
    std::optional<QString> iconName;
    std::optional<TagImportance> importance;
    QSet<TagScope> scopes;
    /** Stored scope texts that match no scope, carried through unchanged. */
    QStringList unknownScopes;

    /** Runs of white space (line breaks too) become one blank; ends are dropped. */
    static QString normalizedName(const QString &text);
    /** What is wrong with a name already normalised: blank or too long; none when it will do. */
    static std::optional<QString> nameIssue(const QString &normalized);
    /** What names are compared by: names that differ only in case and whitespace are one name. */
    static QString matchingKey(const QString &name);
    /** German validation messages; empty when the draft may be saved. */
    QStringList issues() const;

    static constexpr int maximumNameLength = 80;

    friend bool operator==(const TagDefinitionDraft &, const TagDefinitionDraft &) = default;
};
