/*
 * Maps cards and stored texts to the three scopes, names the filters, and reads and orders stored
 * scope lists. Texts that match no scope pass through decode() and canonical() unchanged.
 */
#include "domain/tags/TagScope.h"

#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagKind.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<TagScope> TagScope::fromRawValue(QStringView text)
{
    if (const auto value = enumFromRawValue<TagScopeValue>(text))
        return TagScope(*value);
    return std::nullopt;
}

QList<TagScope> TagScope::allCases()
{
    return {TagScopeValue::Client, TagScopeValue::Pet, TagScopeValue::Visit};
}

TagScope TagScope::forOwner(const SectionOwner &owner)
{
    switch (owner.kind()) {
    case SectionOwner::Kind::Client:
        return TagScopeValue::Client;
    case SectionOwner::Kind::Pet:
        return TagScopeValue::Pet;
    case SectionOwner::Kind::Visit:
        return TagScopeValue::Visit;
    }
    return TagScopeValue::Client;
}

QString TagScope::filterLabel(const TagKind &kind) const
{
    // Rows follow TagKindValue, with a last row for unknown kinds; columns follow TagScopeValue. A
    // flag on a pet card reads labels[1][1], "Tierhinweis". Reordering either enum would mix up
    // the captions.
    static const char16_t *const labels[4][3] = {
        {u"Kundengruppe", u"Tiergruppe", u"Besuchsgruppe"},
        {u"Kundenhinweis", u"Tierhinweis", u"Besuchshinweis"},
        {u"Kundenfarbe", u"Tierfarbe", u"Besuchsfarbe"},
        {u"Kunde", u"Tier", u"Besuch"},
    };
    const int row = kind.known() ? static_cast<int>(*kind.known()) : 3;
    return QString::fromUtf16(labels[row][static_cast<int>(m_value)]);
}

QStringList TagScope::decode(const QString &stored)
{
    // "client,,pet" gives two pieces; in "client, pet" the second keeps its blank and matches no
    // scope.
    return stored.split(u',', Qt::SkipEmptyParts);
}

QStringList TagScope::canonical(const QStringList &texts)
{
    // The same set of texts gives the same list whatever its order or repeats: visit, zoo, client,
    // zoo becomes client, visit, zoo.
    QStringList result;
    for (const TagScope scope : allCases()) {
        if (texts.contains(scope.rawValue()))
            result.append(scope.rawValue());
    }
    QStringList others;
    for (const QString &text : texts) {
        if (!fromRawValue(text) && !others.contains(text))
            others.append(text);
    }
    // Plain UTF-16 code unit order, never the locale.
    std::sort(others.begin(), others.end());
    return result + others;
}
