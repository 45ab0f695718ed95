#pragma once

#include "domain/sync/SyncMetadata.h"
#include "domain/tags/TagColor.h"
#include "domain/tags/TagImportance.h"
#include "domain/tags/TagKind.h"
#include "domain/tags/TagScope.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

/** One tag definition as handed to views. */
struct TagDefinitionRecord
{
    QUuid id;
    TagKind kind = TagKindValue::Group;
    /** As stored; may be empty. */
    QString name;
    std::optional<TagColor> color;
    /** A symbol name; meaningful for flags. */
    std::optional<QString> iconName;
    /** Meaningful for flags. */
    std::optional<TagImportance> importance;
    /** Scope texts as stored, unknown ones included so that saving writes them back. */
    QStringList scopeRaw;
    /** Archived definitions are no longer offered for new assignments. */
    bool isArchived = false;
    /** Manual order within a kind. */
    qint64 sortIndex = 0;
    bool isDemoRecord = false;
    SyncMetadata sync;

    /** The known scopes among scopeRaw. */
    QSet<TagScope> scopes() const;
    /** Deleted definitions are archived ones without any stored scope; their rows stay. */
    bool isDeleted() const { return isArchived && scopeRaw.isEmpty(); }
    /** The name trimmed, or "Ohne Namen" when nothing is left. */
    QString displayName() const;
    /** The symbol it is drawn with: by kind, a flag's own icon when it is one of the choices. */
    QString symbolName() const;
    /** A flag of importance important: shown in the card's banner rather than as a chip. */
    bool isImportantFlag() const;
    /** A flag whose name is just its icon's label is drawn as the icon alone. */
    bool isIconOnly() const;
    /** Read out by assistive technology. */
    QString accessibilityText() const;

    friend bool operator==(const TagDefinitionRecord &, const TagDefinitionRecord &) = default;
};
