/*
 * Derives what views show of a definition from its stored fields: known scopes, name, symbol and
 * spoken text. The stored values are never changed, and unrecognised kinds, scopes or importances
 * are tolerated.
 */
#include "domain/tags/TagDefinitionRecord.h"

#include "domain/tags/TagIcon.h"
#include "domain/values/DisplayText.h"

using namespace Qt::StringLiterals;

QSet<TagScope> TagDefinitionRecord::scopes() const
{
    QSet<TagScope> result;
    for (const QString &text : scopeRaw) {
        // Unknown texts are skipped and repeated ones collapse in the set; scopeRaw still has them
        // all.
        if (const auto scope = TagScope::fromRawValue(text))
            result.insert(*scope);
    }
    return result;
}

QString TagDefinitionRecord::displayName() const
{
    return DisplayText::clientName(name.trimmed());
}

QString TagDefinitionRecord::symbolName() const
{
    if (!kind.isRecognized())
        return u"questionmark.square.dashed"_s;
    switch (*kind.known()) {
    case TagKindValue::Group:
        return u"folder.fill"_s;
    case TagKindValue::Marker:
        return u"circle.fill"_s;
    case TagKindValue::Flag:
        break;
    }
    // A flag with no icon, or with one outside the choices, falls through to the plain flag.
    if (iconName && TagIcon::choices().contains(*iconName))
        return *iconName;
    return u"flag"_s;
}

bool TagDefinitionRecord::isImportantFlag() const
{
    // The kind is checked too, because a record of another kind may also carry an importance.
    return kind == TagKindValue::Flag && importance && *importance == TagImportanceValue::Important;
}

bool TagDefinitionRecord::isIconOnly() const
{
    // A flag without an icon counts as "flag", so it is icon-only when its name is "Flagge".
    return kind == TagKindValue::Flag
        && displayName() == TagIcon::label(iconName.value_or(u"flag"_s));
}

QString TagDefinitionRecord::accessibilityText() const
{
    // An archived important orange flag named VIP reads "Flag, VIP, Orange, Wichtig, archiviert".
    QStringList parts{kind.germanLabel(), displayName()};
    if (color)
        parts.append(color->germanLabel());
    if (kind == TagKindValue::Flag && importance) {
        if (!importance->isRecognized())
            parts.append(u"Unbekannt ("_s + importance->unrecognizedText() + u')');
        else if (*importance == TagImportanceValue::Hint)
            parts.append(u"Hinweis"_s);
        else
            parts.append(u"Wichtig"_s);
    }
    if (isArchived)
        parts.append(u"archiviert"_s);
    return parts.join(u", "_s);
}
