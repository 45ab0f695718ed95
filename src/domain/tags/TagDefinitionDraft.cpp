/*
 * Fills the editor's draft either with defaults for a new kind or from a stored definition, and
 * checks it before saving. Names stay as typed in the draft; validation and comparison work on a
 * normalised copy.
 */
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
        // Groups and unknown kinds both land here; only flags start with an icon and an
        // importance.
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
    // scopes() drops texts it cannot match, so they are collected here in stored order; otherwise
    // saving the draft would lose them.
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
    if (const std::optional<QString> issue = nameIssue(normalizedName(name)))
        result.append(*issue);
    // unknownScopes does not count: a draft holding only unknown texts still gets this message.
    if (scopes.isEmpty())
        result.append(u"Bitte mindestens einen Bereich wählen (Kunde, Tier oder Besuch)."_s);
    return result;
}

std::optional<QString> TagDefinitionDraft::nameIssue(const QString &normalized)
{
    if (normalized.isEmpty())
        return u"Bitte einen Namen eingeben."_s;
    // Counts visible characters, not UTF-16 units: an emoji of several code units uses up one of
    // the 80.
    if (UnicodeText::graphemeCount(normalized) > maximumNameLength)
        return u"Der Name ist zu lang (höchstens 80 Zeichen)."_s;
    return std::nullopt;
}

QString TagDefinitionDraft::matchingKey(const QString &name)
{
    // " VIP  Kunde " and "vip kunde" both give "vip kunde".
    return normalizedName(name).toLower();
}
