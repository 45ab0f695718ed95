#include "domain/tags/TagDefinitionDraft.h"

#include "base/text/UnicodeText.h"

using namespace Qt::StringLiterals;

TagDefinitionDraft::TagDefinitionDraft(const TagKind &kind)
    : kind(kind)
    , scopes{TagScopeValue::Client, TagScopeValue::Pet, TagScopeValue::Visit}
{
    if (kind == TagKindValue::Flag) {
        color = TagColor(TagColorValue::Orange);
        iconName = u"flag"_s;
        importance = TagImportance(TagImportanceValue::Important);
    } else if (kind == TagKindValue::Marker) {
        color = TagColor(TagColorValue::Green);
    } else {
        color = TagColor(TagColorValue::Blue);
    }
}

TagDefinitionDraft::TagDefinitionDraft(const TagDefinitionRecord &record)
    : kind(record.kind)
    , name(record.name)
    , color(record.color)
    , iconName(record.iconName)
    , importance(record.importance)
    , scopes(record.scopes())
{
    for (const QString &text : record.scopeRaw) {
        if (!TagScope::fromRawValue(text))
            unknownScopes.append(text);
    }
}

QString TagDefinitionDraft::normalizedName(const QString &text)
{
    return text.simplified();
}

QStringList TagDefinitionDraft::issues() const
{
    QStringList result;
    const QString normalized = normalizedName(name);
    if (normalized.isEmpty())
        result.append(u"Bitte einen Namen eingeben."_s);
    else if (UnicodeText::graphemeCount(normalized) > maximumNameLength)
        result.append(u"Der Name ist zu lang (höchstens 80 Zeichen)."_s);
    if (scopes.isEmpty())
        result.append(u"Bitte mindestens einen Bereich wählen (Kunde, Tier oder Besuch)."_s);
    return result;
}
